/*
 * Fills two Qt widgets from the file system and the mount table and reports changes through
 * onChange. In the folder list, a double click and a call from code both go through setPath, which
 * checks the folder, stores it and rebuilds the rows. The drive list works alike: the user's
 * choice and setDrive meet in choose, which compares the new drive with the last one kept in
 * drive_.
 */
#include "platform/desktop/dirlist.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QStyle>

#include "platform/desktop/drives.h"
#include "platform/error.h"

namespace desktop {

namespace {
constexpr int kPathRole = Qt::UserRole;
constexpr int kIndent = 2;  // blanks per level
}  // namespace

DirListBox::DirListBox(QWidget* parent) : QListWidget(parent) {
  // The path is copied out of the item before setPath runs, because fill deletes the rows, the
  // clicked one included.
  connect(this, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { setPath(item->data(kPathRole).toString()); });
}

void DirListBox::setPath(const QString& folder) {
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) throw vb::Error(76, QStringLiteral("Path not found"));
  const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
  // Setting the same path again still rereads the folder; only onChange depends on the comparison,
  // and it runs last, when the path and the rows agree.
  const bool changed = path != path_;
  path_ = path;
  fill();
  if (changed && onChange) onChange();
}

void DirListBox::fill() {
  clear();
  const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
  const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
  auto add = [&](const QString& path, const QString& name, int level, const QIcon& icon) {
    auto* item = new QListWidgetItem(icon, QString(level * kIndent, u' ') + name, this);
    item->setData(kPathRole, path);
    return item;
  };

  // The way down: "/", then each folder of the path.
  const QStringList names = path_.split(u'/', Qt::SkipEmptyParts);
  // For "/srv/data" the rows are "/" at level 0, "srv" at 1, "data" at 2 and the subfolders at 3,
  // indented by six blanks.
  QListWidgetItem* current = add(QStringLiteral("/"), QStringLiteral("/"), 0, open);
  QString way;
  for (int level = 0; level < names.size(); ++level) {
    way += u'/' + names[level];
    current = add(way, names[level], level + 1, open);
  }
  // The root gives an empty base, so its subfolders become "/etc" and not "//etc".
  const QString base = path_ == QStringLiteral("/") ? QString() : path_;
  for (const QString& sub : QDir(path_).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase))
    add(base + u'/' + sub, sub, static_cast<int>(names.size()) + 1, closed);
  setCurrentItem(current);
}

DriveListBox::DriveListBox(QWidget* parent) : QWidget(parent), list_(new QComboBox(this)) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(list_);
  setFocusProxy(list_);
  for (const Mount& drive : Drives()) add(drive.point, drive.share);
  list_->setCurrentIndex(0);
  drive_ = Drive();
  // QComboBox emits activated for the user's choice and not for setCurrentIndex, so choose does
  // not call itself again.
  connect(list_, &QComboBox::activated, this, [this](int index) { choose(index); });
}

QString DriveListBox::Drive() const { return list_->currentData().toString(); }

void DriveListBox::setDrive(const QString& path) {
  const Mount drive = MountOf(path);
  // Looked up by mount point, since the text shown may also carry the share's name.
  int index = list_->findData(drive.point);
  if (index < 0) {
    add(drive.point, drive.share);
    index = list_->count() - 1;
  }
  choose(index);
}

void DriveListBox::add(const QString& point, const QString& share) {
  list_->addItem(share.isEmpty() ? point : point + QStringLiteral(" [") + share + u']', point);
}

void DriveListBox::choose(int index) {
  list_->setCurrentIndex(index);
  // After a user's choice the combo box already shows the new entry, so the former drive is known
  // only from drive_.
  if (Drive() == drive_) return;
  drive_ = Drive();
  if (onChange) onChange();
}

}  // namespace desktop
