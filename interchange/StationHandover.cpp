/*
 * Holds the code-page conversion cache and the batch queue between a reading thread and a table
 * thread. For each field, CodePageStations keeps up to four recent UTF-16 values with their
 * converted texts. append copies a text into the caller's buffer. addView hands out views into a
 * remembered text or into FCopied; finishViews completes those views once FCopied stops growing.
 * StationHandover moves 16 batches between an empty stack and a full FIFO queue under one mutex
 * and condition variable. finish and stop wake every waiter.
 */
#include "interchange/StationHandover.h"

#include "platform/CodePage.h"

void CodePageStations::append(std::size_t field, std::u16string_view value, std::string& texts,
                              std::vector<std::uint32_t>& ends) {
    // An empty value records an end equal to the previous one, giving a zero-length text without
    // any conversion.
    if (value.empty()) {  // half the fields of an imported station are never filled
        ends.push_back(static_cast<std::uint32_t>(texts.size()));
        return;
    }
    Remembered& seen = FFields[field];
    std::size_t k = find(seen, value);
    if (k == kRemembered) {
        // Slots 0–3 fill first, then they are replaced in a ring: with count 4 and next 1, slot 1
        // is replaced and next becomes 2.
        k = seen.count < kRemembered ? seen.count++ : seen.next;
        seen.next = (k + 1) % kRemembered;
        // Only a view is stored, so the caller's value must stay in place until restart().
        seen.values[k] = value;
        unicodeToAnsi(value, seen.texts[k]);
    }
    texts += seen.texts[k];
    ends.push_back(static_cast<std::uint32_t>(texts.size()));
}

std::size_t CodePageStations::find(const Remembered& seen, std::u16string_view value) {
    for (std::size_t k = 0; k < seen.count; ++k) {
        if (seen.values[k] == value) return k;
    }
    return kRemembered;
}

void CodePageStations::restart() {
    // Only the counts are reset; the converted texts keep their storage for reuse.
    for (Remembered& seen : FFields) seen.count = 0;
    FCopied.clear();
    FCopiedViews.clear();
}

void CodePageStations::addView(std::size_t field, std::u16string_view value,
                               std::vector<std::string_view>& views) {
    if (value.empty()) {
        views.emplace_back();
        return;
    }
    Remembered& seen = FFields[field];
    std::size_t k = find(seen, value);
    // Unlike append, addView never replaces a slot, because views already given out point at its
    // text.
    if (k == kRemembered && seen.count < kRemembered) {
        k = seen.count++;
        seen.values[k] = value;
        unicodeToAnsi(value, seen.texts[k]);
    }
    if (k < kRemembered) {
        views.emplace_back(seen.texts[k]);
        return;
    }
    // FCopied may still move: the view is made when every text is in.
    unicodeToAnsi(value, FText);
    FCopiedViews.emplace_back(views.size(), FCopied.size());
    FCopied += FText;
    // A null view holding just the length; finishViews supplies the pointer into FCopied.
    views.emplace_back(nullptr, FText.size());
}

void CodePageStations::finishViews(std::vector<std::string_view>& views) {
    // The pairs are cleared only by restart(), so each finishViews call patches every copied view
    // since then.
    for (const auto& [view, start] : FCopiedViews)
        views[view] = std::string_view(FCopied.data() + start, views[view].size());
}

void CodePageStations::append(const StationValues& station, std::string& texts,
                              std::vector<std::uint32_t>& ends) {
    // Fields go in index order, so ends gets kStationFieldCount entries for each station.
    for (std::size_t f = 0; f < kStationFieldCount; ++f) append(f, station[f], texts, ends);
}

std::u16string_view StationBatch::key(std::size_t station) const {
    // Keys are concatenated; station 0 starts at offset 0 and each later one starts where the
    // previous ended.
    const std::uint32_t start = station == 0 ? 0 : keyEnds[station - 1];
    return std::u16string_view(keys).substr(start, keyEnds[station] - start);
}

void StationBatch::clear() {
    count = 0;
    entriesDone = 0;
    values.clear();
    valueEnds.clear();
    keys.clear();
    keyEnds.clear();
    keyHashes.clear();
    notes.clear();
    cutNames.clear();
}

StationHandover::StationHandover() {
    // Every batch starts on the empty stack.
    for (StationBatch& batch : FBatches) FEmpty.push_back(&batch);
}

StationBatch& StationHandover::emptyBatch() {
    std::unique_lock lock(FLock);
    // Once stop() is called, it wins even when an empty batch is free.
    FChanged.wait(lock, [this] { return FStopped || !FEmpty.empty(); });
    if (FStopped) throw ImportStopped{};
    StationBatch* batch = FEmpty.back();
    FEmpty.pop_back();
    // A batch is cleared when it is taken, so the table side need not empty it before giveBack.
    batch->clear();
    return *batch;
}

void StationHandover::handOver(StationBatch& batch) {
    {
        std::lock_guard lock(FLock);
        // After stop() the batch is not queued; the reading side learns of the stop through the
        // exception.
        if (FStopped) throw ImportStopped{};
        FFull.push_back(&batch);
    }
    FChanged.notify_all();
}

void StationHandover::finish() {
    {
        std::lock_guard lock(FLock);
        FFinished = true;
    }
    FChanged.notify_all();
}

StationBatch* StationHandover::nextFull() {
    std::unique_lock lock(FLock);
    FChanged.wait(lock, [this] { return FFinished || !FFull.empty(); });
    // Batches handed over before finish() are still delivered; null comes only when finished and
    // none are left.
    if (FFull.empty()) return nullptr;
    StationBatch* batch = FFull.front();
    FFull.pop_front();
    return batch;
}

bool StationHandover::fullOrFinished() {
    std::lock_guard lock(FLock);
    return FFinished || !FFull.empty();
}

void StationHandover::giveBack(StationBatch& batch) {
    {
        std::lock_guard lock(FLock);
        FEmpty.push_back(&batch);
    }
    FChanged.notify_all();
}

void StationHandover::stop() {
    {
        std::lock_guard lock(FLock);
        // The flag is read only by emptyBatch and handOver; nextFull is not changed by it.
        FStopped = true;
    }
    FChanged.notify_all();
}
