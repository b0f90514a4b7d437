#pragma once
// The rule of the entry page's inputs: each holds what its field of the station table stores
// whole, so that nothing typed or pasted is cut or turned into "?" without a word. An edit that
// would break the rule is refused (the input keeps its text) and says why.

#include <QValidator>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The scheme the address input offers on entering it empty.
inline constexpr std::u16string_view kOfferedScheme = u"http://";

// Why a text does not fit a field of `fieldBytes` bytes, for the user; nothing when it fits.
// `fieldLabel` names the field ("电台名称").
std::optional<std::u16string> fieldTextRefusal(std::u16string_view text, std::size_t fieldBytes,
                                               std::u16string_view fieldLabel);

// The address as the user means it: the offered scheme goes when a scheme follows it, typed or
// pasted ("http://" + "https://a" is "https://a"). Answers how many units went from the front.
std::size_t dropOfferedScheme(std::u16string& address);

class StationInputValidator : public QValidator {
    Q_OBJECT

  public:
    // `fieldLabel` names the field in the refusals; the address input drops the offered scheme.
    StationInputValidator(std::size_t fieldBytes, std::u16string fieldLabel, bool address,
                          QObject* parent);

    State validate(QString& input, int& pos) const override;

    // Why the last text refused was refused, once it is news for an input holding `text`:
    // nothing when the input holds that text (the program set it; the input reports it all the
    // same), or when the same was told for the same text (keys pressed on at the limit, the same
    // paste again).
    std::optional<std::u16string> refusalToTell(const QString& text);
    std::size_t fieldBytes() const { return FFieldBytes; }
    const std::u16string& fieldLabel() const { return FFieldLabel; }

  private:
    std::size_t FFieldBytes;
    std::u16string FFieldLabel;
    bool FAddress;
    mutable std::u16string FLastRefusal;
    mutable QString FLastRefused;
    mutable std::u16string FLastTold;
    QString FToldWith;
};
