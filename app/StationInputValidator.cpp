/*
 * Decides whether an entry-page input's text fits its station-table field and keeps the reason
 * when it does not. validate drops the offered scheme from address inputs and asks
 * fieldTextRefusal; on refusal it stores the reason together with the refused text. refusalToTell
 * hands out a reason only when it is news and records what was told. An accepted text that differs
 * from the one told about clears that record.
 */
#include "app/StationInputValidator.h"

#include <algorithm>
#include <string>

#include "app/WindowMessages.h"
#include "platform/Unicode.h"
#include "stations/StationInput.h"

std::optional<std::u16string> fieldTextRefusal(std::u16string_view text, std::size_t fieldBytes,
                                               std::u16string_view fieldLabel) {
    const std::size_t outside = findCharacterOutsideCodePage(text);
    if (outside != std::u16string_view::npos) {
        // A high surrogate with a unit after it is quoted together with that unit, so a character
        // outside the basic plane shows whole.
        const std::size_t length =
            outside + 1 < text.size() && text[outside] >= 0xD800 && text[outside] <= 0xDBFF ? 2 : 1;
        return inQuotes(text.substr(outside, length)) + u"无法保存在电台文件中，请换用其他字符。";
    }
    if (!fitsField(text, fieldBytes)) {
        return std::u16string(fieldLabel) + u"最多可保存 " +
               asciiToUtf16(std::to_string(fieldBytes)) +
               u" 个字节（一个汉字占 2 个字节），超出的部分无法保存。";
    }
    return std::nullopt;
}

std::size_t dropOfferedScheme(std::u16string& address) {
    const std::u16string_view text(address);
    if (!text.starts_with(kOfferedScheme) || !startsWithScheme(text.substr(kOfferedScheme.size())))
        return 0;
    address.erase(0, kOfferedScheme.size());
    return kOfferedScheme.size();
}

StationInputValidator::StationInputValidator(std::size_t fieldBytes, std::u16string fieldLabel,
                                             bool address, QObject* parent)
    : QValidator(parent),
      FFieldBytes(fieldBytes),
      FFieldLabel(std::move(fieldLabel)),
      FAddress(address) {}

QValidator::State StationInputValidator::validate(QString& input, int& pos) const {
    if (FAddress) {
        std::u16string address = input.toStdU16String();
        if (const std::size_t dropped = dropOfferedScheme(address); dropped > 0) {
            input = QString::fromStdU16String(address);
            pos = std::max(0, pos - static_cast<int>(dropped));
        }
    }
    const std::optional<std::u16string> refusal =
        fieldTextRefusal(input.toStdU16String(), FFieldBytes, FFieldLabel);
    if (!refusal) {
        // A text taken that differs from the one last told about makes the next refusal news.
        if (input != FToldWith) FLastTold.clear();
        return Acceptable;
    }
    FLastRefusal = *refusal;
    FLastRefused = input;
    return Invalid;
}

std::optional<std::u16string> StationInputValidator::refusalToTell(const QString& text) {
    if (FLastRefusal.empty() || text == FLastRefused ||
        (FLastRefusal == FLastTold && text == FToldWith))
        return std::nullopt;
    FLastTold = FLastRefusal;
    FToldWith = text;
    return FLastRefusal;
}
