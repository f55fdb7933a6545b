#pragma once
// VB's folder list (DirListBox) and drive list (DriveListBox), for picking a folder inside a window.
//
// DirListBox shows the folders on the way from the root down to its folder (Path), then that
// folder's subfolders, in name order without regard to letter case; hidden folders are left out. A
// double click on an entry opens it: it becomes the Path. Every change of Path runs onChange.
//
// DriveListBox offers the drives of the computer (desktop::Drives: the root, the disks and the
// network shares, a share shown with its network name). Choosing one, or setting it from code,
// runs onChange when the drive changes. It is a plain widget holding its list, so the register
// procedures that empty a window's fields leave it alone, as they left VB's drive list.
#include <QListWidget>
#include <QString>
#include <QWidget>
#include <functional>

class QComboBox;

namespace desktop {

class DirListBox : public QListWidget {
 public:
  explicit DirListBox(QWidget* parent = nullptr);

  QString Path() const { return path_; }
  // Opens the folder (made absolute and clean). vb::Error 76 ("Path not found") when it is no
  // folder; the list then stays as it was.
  void setPath(const QString& folder);

  std::function<void()> onChange;

 private:
  void fill();
  QString path_;
};

class DriveListBox : public QWidget {
 public:
  explicit DriveListBox(QWidget* parent = nullptr);

  // The chosen drive's root (its mount point).
  QString Drive() const;
  // Chooses the drive a path lies on; a drive missing from the list (a folder mounted after the
  // list was filled, or not a disk) is added to it.
  void setDrive(const QString& path);

  std::function<void()> onChange;

 private:
  void add(const QString& point, const QString& share);
  void choose(int index);
  QComboBox* list_;
  QString drive_;
};

}  // namespace desktop
