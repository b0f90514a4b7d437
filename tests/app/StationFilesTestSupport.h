#pragma once
// The fixture of the station-file and station-list window tests: station files and text files
// written into the test's folder, a fresh window on an empty table, drops and right clicks.

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QUrl>

#include "stations/StationInput.h"
#include "stations/StationSchema.h"
#include "tests/app/WindowTestSupport.h"

class StationFilesTest : public WindowTest {
  protected:
    // A station file of stations named `names`, each at "http://radio.example/<name>".
    QString writeStationFile(const QString& fileName, std::initializer_list<std::u16string> names) {
        TClientDataSet table(u"Writer");
        defineStationFields(table.FieldDefs());
        table.CreateDataSet();
        for (const std::u16string& name : names) {
            StationInputs inputs;
            inputs.name = name;
            inputs.address = u"http://radio.example/" + name;
            inputs.stationType = u"普通电台";
            table.AppendRecord(appendedStationValues(inputs));
        }
        table.MergeChangeLog();
        const QString path = dataHome.path(fileName);
        table.SaveToFile(path.toStdU16String(), dfBinary);
        return path;
    }

    QString writeText(const QString& fileName, const QByteArray& text) {
        const QString path = dataHome.path(fileName);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        return path;
    }

    // A fresh window on an empty table (no stations left to recover).
    void restartEmpty() {
        QFile::remove(QString::fromStdU16String(workingFilePath()));
        startWindow();
    }

    // Drops the files on a control as a file manager does, then lets the window open them.
    void dropFiles(QWidget* target, const QStringList& paths) {
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
        mime.setUrls(urls);
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        EXPECT_TRUE(drop.isAccepted());
        QCoreApplication::processEvents();
    }

    // A right click on the control; answers whether the menu came up.
    bool rightClick(QWidget* target, QMenu* menu) {
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5),
                                target->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(target, &click);
        const bool shown = menu->isVisible();
        menu->hide();
        return shown;
    }
};
