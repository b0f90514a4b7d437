#pragma once
// The window speaks Chinese throughout, also where Qt draws its own texts (the buttons of message
// boxes, the labels and the file list of the file dialogs) and where the system explains a
// failed file operation.

#include <QByteArray>

class QCoreApplication;

// Installs Qt's Chinese translations from the folder Qt reports for its translations, with the
// few texts they lack, and makes the platform's file-error reasons Chinese. Works whatever the
// system's locale is. Answers whether Qt's translations were found; without them most of Qt's
// texts stay in English.
bool speakChinese(QCoreApplication& application);

// Qt reads the system's locale once, while the application object is built, and the dates of its
// file dialogs follow that locale rather than the default one. Held while the application object
// is built, this makes Qt read a Chinese system locale; once dropped, the environment and the C
// library's locale are the user's again, so that nothing else (child processes included) sees
// the change.
class ChineseSystemLocaleForQt {
  public:
    ChineseSystemLocaleForQt();
    ~ChineseSystemLocaleForQt();
    ChineseSystemLocaleForQt(const ChineseSystemLocaleForQt&) = delete;
    ChineseSystemLocaleForQt& operator=(const ChineseSystemLocaleForQt&) = delete;

  private:
    bool FHadLocale;
    QByteArray FLocale;
};
