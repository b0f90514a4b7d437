#include "app/ChineseTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <clocale>
#include <cstring>

#include "platform/FileResult.h"

namespace {

// Texts Qt draws that its Chinese translations lack: the file dialogs' type column names a
// folder "Folder" otherwise.
class MissingQtTexts : public QTranslator {
  public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override {
        (void)disambiguation;
        (void)n;
        struct Text {
            const char* context;
            const char* source;
            const char16_t* chinese;
        };
        static constexpr Text kTexts[] = {
            {"QAbstractFileIconProvider", "Folder", u"文件夹"},
            {"QAbstractFileIconProvider", "Drive", u"驱动器"},
            {"QAbstractFileIconProvider", "Shortcut", u"快捷方式"},
            {"QAbstractFileIconProvider", "File", u"文件"},
            {"QAbstractFileIconProvider", "%1 File", u"%1 文件"},
        };
        if (context == nullptr || sourceText == nullptr) return {};
        for (const Text& text : kTexts) {
            if (std::strcmp(context, text.context) == 0 &&
                std::strcmp(sourceText, text.source) == 0)
                return QString::fromUtf16(text.chinese);
        }
        return {};
    }
};

}  // namespace

bool speakChinese(QCoreApplication& application) {
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    // Dates and numbers in Qt's dialogs follow the window's language, not the system's.
    QLocale::setDefault(chinese);
    setErrorTextLanguage(ErrorTextLanguage::Chinese);

    auto* translator = new QTranslator(&application);
    const bool found = translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                                        QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (found)
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
    // Installed last, so asked first.
    QCoreApplication::installTranslator(new MissingQtTexts(&application));
    return found;
}

ChineseSystemLocaleForQt::ChineseSystemLocaleForQt()
    : FHadLocale(qEnvironmentVariableIsSet("LC_ALL")), FLocale(qgetenv("LC_ALL")) {
    qputenv("LC_ALL", "zh_CN.UTF-8");
}

ChineseSystemLocaleForQt::~ChineseSystemLocaleForQt() {
    if (FHadLocale)
        qputenv("LC_ALL", FLocale);
    else
        qunsetenv("LC_ALL");
    // The application object set the C library's locale from the changed environment (which
    // the system may not even have): it follows the user's again.
    std::setlocale(LC_ALL, "");
}
