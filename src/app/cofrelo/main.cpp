#include <QApplication>
#include <QDialog>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Cofrelo"));
  QDialog window;
  window.setWindowTitle(QStringLiteral("Cofrelo"));
  window.show();
  return application.exec();
}
