/*
 * Builds the main window's frame in a fixed order. It sets the white background and window font,
 * then adds the banner and the page area, whose stacked widget holds Page1 and Page2 as filled by
 * createEntryPage and createOutputPage. The bottom bar's three buttons come next, and last the two
 * right-click menus, which need GroupBox1 and ListView1 to exist. Vertically the page area spans y
 * 38 to 449 and the bottom bar 449 to 490. Every widget is stored in a TForm1 field.
 */
#include "app/FormLayout.h"

#include <QAction>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QStackedWidget>

#include "app/Artwork.h"
#include "app/EntryPage.h"
#include "app/OutputPage.h"
#include "app/Unit1.h"
#include "app/WindowFont.h"

namespace {

QFrame* flatPanel(QWidget* parent, const char* name, QRect geometry) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setFrameShape(QFrame::NoFrame);
    panel->setGeometry(geometry);
    return panel;
}

// A 25-pixel button at y 8 leaves 8 pixels above and below in the 41-pixel bar; the callers' x
// values 200, 281 and 366 leave gaps of 6 and 10 pixels between 75-pixel buttons.
QPushButton* barButton(QWidget* parent, const char* name, const QString& caption, int x) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(x, 8, 75, 25);
    button->setAutoDefault(false);
    button->setIconSize(QSize(16, 16));
    return button;
}

// The right-click menus: importing on the entry page's inputs, exporting on the preview list.
void createFileMenus(TForm1& form) {
    form.PopupMenu1 = new QMenu(&form);
    form.PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    form.ImportListItem = form.PopupMenu1->addAction(QStringLiteral("导入电台列表…"));
    form.ImportListItem->setObjectName(QStringLiteral("ImportListItem"));
    form.GroupBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(
        form.GroupBox1, &QWidget::customContextMenuRequested, &form,
        [&form](const QPoint& at) { form.PopupMenu1->popup(form.GroupBox1->mapToGlobal(at)); });

    form.PopupMenu2 = new QMenu(&form);
    form.PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    form.ExportListItem = form.PopupMenu2->addAction(QStringLiteral("导出为播放列表…"));
    form.ExportListItem->setObjectName(QStringLiteral("ExportListItem"));
    form.ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(form.ListView1, &QWidget::customContextMenuRequested, &form,
                     [&form](const QPoint& at) {
                         // A list's context-menu position is relative to its viewport, not to the
                         // list widget, so it is mapped from there; the group box maps from
                         // itself.
                         form.PopupMenu2->popup(form.ListView1->viewport()->mapToGlobal(at));
                     });
}

}  // namespace

void createFrameControls(TForm1& form) {
    form.setFont(windowFont());
    QPalette palette = form.palette();
    palette.setColor(QPalette::Window, Qt::white);
    form.setPalette(palette);
    form.setAutoFillBackground(true);

    // The banner picture is 2 pixels wider than the window; its right edge is cut off.
    form.Image1 = new QLabel(&form);
    form.Image1->setObjectName(QStringLiteral("Image1"));
    form.Image1->setGeometry(0, 0, kClientWidth, kBannerHeight);
    form.Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    form.Image1->setPixmap(bannerPixmap(form.devicePixelRatioF()));

    form.Panel1 = flatPanel(&form, "Panel1", QRect(0, 38, kClientWidth, 411));
    form.Notebook1 = new QStackedWidget(form.Panel1);
    form.Notebook1->setObjectName(QStringLiteral("Notebook1"));
    form.Notebook1->setGeometry(0, 0, kClientWidth, 411);
    form.Page1 = new QWidget(form.Notebook1);
    form.Page1->setObjectName(QStringLiteral("1"));
    form.Page2 = new QWidget(form.Notebook1);
    form.Page2->setObjectName(QStringLiteral("2"));
    // Page1 is added first, so index 0 of the stack, the page shown at start, is the entry page.
    form.Notebook1->addWidget(form.Page1);
    form.Notebook1->addWidget(form.Page2);
    // Each builder needs its page to exist already, and the entry page must come first for the Tab
    // order.
    createEntryPage(form);
    createOutputPage(form);

    // Created after the page area, so that Tab reaches the pages first, then the bottom bar.
    form.Panel2 = flatPanel(&form, "Panel2", QRect(0, 449, kClientWidth, 41));
    form.BitBtn2 = barButton(form.Panel2, "BitBtn2", QStringLiteral("上一步"), 200);
    form.BitBtn2->setIcon(leftTriangleIcon());
    // Disabled at start, while the first page shows.
    form.BitBtn2->setEnabled(false);
    form.BitBtn3 = barButton(form.Panel2, "BitBtn3", QStringLiteral("下一步"), 281);
    form.BitBtn3->setIcon(rightTriangleIcon());
    form.BitBtn3->setLayoutDirection(Qt::RightToLeft);  // picture right of the caption
    form.BitBtn4 = barButton(form.Panel2, "BitBtn4", QStringLiteral("退出"), 366);

    // Called last, because both menus hook widgets the two pages created.
    createFileMenus(form);
}
