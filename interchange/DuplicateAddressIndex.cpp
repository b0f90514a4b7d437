/*
 * Records the normalized stream addresses already seen so that duplicates can be found. Each key
 * is copied into large fixed blocks, and a power-of-two table of 8-byte slots refers to it by its
 * number plus one, with the hash's high half as a tag. Every key's full hash is kept, so grow and
 * rollBack rebuild the slots without hashing any text again. A save point records counts only:
 * rollBack cuts the key arrays and the blocks back to them and then rebuilds the slots.
 */
#include "interchange/DuplicateAddressIndex.h"

#include <algorithm>

#include "dataset/ClientDataSet.h"
#include "packet/AsciiCase.h"
#include "platform/TextTrim.h"
#include "stations/StationInput.h"
#include "stations/StationSchema.h"

void assignAddressKey(std::u16string& key, std::u16string_view address) {
    const std::u16string_view trimmed = trimmedView(address);
    const std::size_t n = trimmed.size();
    std::size_t hostEnd = n;
    if (const std::size_t scheme = trimmed.find(u"://"); scheme != std::u16string_view::npos) {
        hostEnd = scheme + 3;
        while (hostEnd < n && trimmed[hostEnd] != u'/' && trimmed[hostEnd] != u'?' &&
               trimmed[hostEnd] != u'#')
            ++hostEnd;
    }
    // Only one trailing slash goes: "x//" keeps "x/".
    const std::size_t keep = n > 0 && trimmed[n - 1] == u'/' ? n - 1 : n;
    key.resize(keep);
    // Scheme and host are ASCII in practice; other letters keep their case.
    for (std::size_t i = 0; i < keep; ++i)
        key[i] = i < hostEnd ? asciiLower(trimmed[i]) : trimmed[i];
}

std::u16string addressKey(std::u16string_view address) {
    std::u16string key;
    assignAddressKey(key, address);
    return key;
}

std::u16string_view DuplicateAddressIndex::key(std::uint32_t index) const {
    const KeyPlace& place = FKeyPlaces[index];
    return {FBlocks[place.block].units.get() + place.start, place.length};
}

void DuplicateAddressIndex::storeKey(std::u16string_view key) {
    // A key that does not fit leaves the rest of the last block unused; keys never span two
    // blocks.
    if (FBlocks.empty() || FBlocks.back().capacity - FBlocks.back().used < key.size()) {
        const std::size_t capacity = std::max(kBlockUnits, key.size());
        FBlocks.push_back(Block{std::make_unique_for_overwrite<char16_t[]>(capacity), capacity, 0});
    }
    Block& block = FBlocks.back();
    std::copy(key.begin(), key.end(), block.units.get() + block.used);
    FKeyPlaces.push_back(KeyPlace{static_cast<std::uint32_t>(FBlocks.size() - 1),
                                  static_cast<std::uint32_t>(block.used),
                                  static_cast<std::uint32_t>(key.size())});
    block.used += key.size();
}

std::size_t DuplicateAddressIndex::find(std::u16string_view wanted, std::uint64_t hash) const {
    const std::size_t mask = FSlots.size() - 1;
    const auto tag = static_cast<std::uint32_t>(hash >> 32);
    // The probe always ends because insertKey grows the table before it is more than half full, so
    // a free slot exists.
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = FSlots[i];
        if (slot.key == 0) return i;
        if (slot.tag == tag && key(slot.key - 1) == wanted) return i;
    }
}

void DuplicateAddressIndex::grow(std::size_t slots) {
    // Sizes are powers of two from 16 up, so `hash & mask` picks a slot.
    std::size_t size = 16;
    while (size < slots) size *= 2;
    // The table never shrinks here.
    if (size <= FSlots.size()) return;
    rehash(size);
}

void DuplicateAddressIndex::rehash(std::size_t size) {
    FSlots.assign(size, Slot{});
    const std::size_t mask = size - 1;
    // Stored keys are distinct, so each goes into the first free slot without comparing text.
    for (std::uint32_t k = 0; k < FKeyHashes.size(); ++k) {
        const std::uint64_t hash = FKeyHashes[k];
        std::size_t i = hash & mask;
        while (FSlots[i].key != 0) i = (i + 1) & mask;
        FSlots[i] = Slot{static_cast<std::uint32_t>(hash >> 32), k + 1};
    }
}

void DuplicateAddressIndex::rollBack(const SavePoint& point) {
    // Nothing has been added since the point, so nothing is undone.
    if (point.keys >= FKeyHashes.size() && point.count >= FCount) return;
    FKeyHashes.resize(point.keys);
    FKeyPlaces.resize(point.keys);
    if (point.keys == 0) {
        FBlocks.clear();
    } else {
        // Blocks after the last kept key's block are freed, and that block is cut back to end at
        // its key.
        const KeyPlace& last = FKeyPlaces.back();
        FBlocks.resize(last.block + 1);
        FBlocks.back().used = last.start + last.length;
    }
    FCount = point.count;
    FHasEmptyKey = point.hasEmptyKey;
    // The slots are rebuilt at their current size, since removed keys cannot be taken out of a
    // probe chain in place.
    rehash(FSlots.size());
}

void DuplicateAddressIndex::reserve(std::size_t count) {
    // Twice the count keeps the table at most half full: 100 entries give 256 slots.
    grow(count * 2);
    FKeyHashes.reserve(count);
    FKeyPlaces.reserve(count);
}

bool DuplicateAddressIndex::insert(std::u16string_view address) {
    assignAddressKey(FScratch, address);
    return insertKey(FScratch, keyHash(FScratch));
}

bool DuplicateAddressIndex::insertKey(std::u16string_view key, std::uint64_t hash) {
    // The empty key has no slot (a free slot is one without a key): a flag stands for it.
    if (key.empty()) {
        if (FHasEmptyKey) return false;
        FHasEmptyKey = true;
        ++FCount;
        return true;
    }
    // With 8 keys in 16 slots, a ninth needs 18 slots, so the table grows to 32 before probing.
    if ((FKeyHashes.size() + 1) * 2 > FSlots.size()) grow((FKeyHashes.size() + 1) * 2);
    Slot& slot = FSlots[find(key, hash)];
    if (slot.key != 0) return false;
    slot = Slot{static_cast<std::uint32_t>(hash >> 32),
                static_cast<std::uint32_t>(FKeyHashes.size() + 1)};
    storeKey(key);
    FKeyHashes.push_back(hash);
    ++FCount;
    return true;
}

std::uint64_t DuplicateAddressIndex::keyHash(std::u16string_view key) {
    return std::hash<std::u16string_view>{}(key);
}

bool DuplicateAddressIndex::contains(std::u16string_view address) const {
    const std::u16string key = addressKey(address);
    if (key.empty()) return FHasEmptyKey;
    if (FSlots.empty()) return false;
    return FSlots[find(key, keyHash(key))].key != 0;
}

void DuplicateAddressIndex::addTable(TClientDataSet& table) {
    TField* field = table.FindField(StationFieldName::Address);
    if (!field || table.IsEmpty()) return;
    // A RecNo of 0 or less has no record to return to, so the table is left on its first record.
    const std::int32_t current = table.RecNo();
    reserve(size() + static_cast<std::size_t>(table.RecordCount()));
    table.First();
    while (!table.Eof()) {
        insert(field->AsString());
        table.Next();
    }
    if (current > 0) {
        table.SetRecNo(current);
    } else {
        table.First();
    }
}
