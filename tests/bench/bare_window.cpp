// The yardstick for the tool's start: an empty Qt window of the tool's size.
#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  QWidget window;
  window.resize(630, 411);
  window.show();
  return QApplication::exec();
}
