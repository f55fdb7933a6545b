#pragma once
// VB's FileListBox: the files of one folder, every file (no pattern), in name order without regard
// to letter case. Hidden files are left out, as the list box left them out.
#include <QListWidget>
#include <QString>

namespace desktop {

class FileListBox : public QListWidget {
 public:
  explicit FileListBox(QWidget* parent = nullptr);

  QString Path() const { return path_; }
  // Lists the folder's files. vb::Error 76 ("Path not found") when it is no folder; the list then
  // stays as it was.
  void setPath(const QString& folder);
  // Reads the folder again.
  void Refresh();

  int ListCount() const { return count(); }
  // The entry's file name, entries counted from 0; "" past the end.
  QString List(int index) const;

 private:
  QString path_;
};

}  // namespace desktop
