/*
 * Keeps a list widget filled with the files of one folder: setPath checks and stores the folder,
 * then Refresh empties the list and reads the names again.
 */
#include "platform/desktop/filelist.h"

#include <QDir>
#include <QFileInfo>

#include "platform/error.h"

namespace desktop {

FileListBox::FileListBox(QWidget* parent) : QListWidget(parent) {}

void FileListBox::setPath(const QString& folder) {
  if (folder.isEmpty() || !QFileInfo(folder).isDir())
    throw vb::Error(76, QStringLiteral("Path not found"));
  path_ = folder;
  Refresh();
}

void FileListBox::Refresh() {
  clear();
  if (path_.isEmpty()) return;
  addItems(QDir(path_).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase));
}

QString FileListBox::List(int index) const {
  // QListWidget gives null for a negative index too, which therefore also yields "".
  const QListWidgetItem* entry = item(index);
  return entry ? entry->text() : QString();
}

}  // namespace desktop
