/*
 * Shows QFileDialog as an application-modal dialog over the owner window, to pick files to open or
 * one file to save, turning the program's filters into Qt name filters and the chosen paths into
 * UTF-16 with native separators.
 */
#include "platform/qt/QtFileDialogService.h"

#include <QDir>
#include <QFileDialog>

QStringList QtFileDialogService::nameFilters(const std::vector<FileDialogFilter>& filters) {
    QStringList names;
    for (const FileDialogFilter& filter : filters) {
        // Each filter becomes "description (patterns)", the form from which QFileDialog takes the
        // patterns in the parentheses.
        names << QStringLiteral("%1 (%2)").arg(QString::fromStdU16String(filter.description),
                                               QString::fromStdU16String(filter.patterns));
    }
    return names;
}

std::vector<std::u16string> QtFileDialogService::chooseFilesToOpen(
    const std::u16string& title, const std::vector<FileDialogFilter>& filters,
    const std::u16string& folder) {
    QFileDialog dialog(FOwner, QString::fromStdU16String(title), QString::fromStdU16String(folder));
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilters(nameFilters(filters));
    std::vector<std::u16string> chosen;
    // A cancelled dialog gives an empty list.
    if (dialog.exec() != QDialog::Accepted) return chosen;
    for (const QString& path : dialog.selectedFiles())
        chosen.push_back(QDir::toNativeSeparators(path).toStdU16String());
    return chosen;
}

std::optional<SaveFileChoice> QtFileDialogService::chooseFileToSave(
    const std::u16string& title, const std::vector<FileDialogFilter>& filters,
    const std::u16string& folder) {
    QFileDialog dialog(FOwner, QString::fromStdU16String(title), QString::fromStdU16String(folder));
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    const QStringList names = nameFilters(filters);
    dialog.setNameFilters(names);
    // Nothing is chosen when the dialog is cancelled or returns no file.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    SaveFileChoice choice;
    choice.path = QDir::toNativeSeparators(dialog.selectedFiles().first()).toStdU16String();
    // The chosen filter is found by its text among the strings built here, so its index matches
    // the `filters` vector; 0 when it is not among them.
    const qsizetype selected = names.indexOf(dialog.selectedNameFilter());
    choice.filter = selected >= 0 ? static_cast<std::size_t>(selected) : 0;
    return choice;
}
