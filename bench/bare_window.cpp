// A bare Qt Widgets window of the main window's default size, nothing in it: the baseline the
// footprint script measures the desktop application against.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle("Bare window");
  window.resize(970, 720);
  window.show();
  return QApplication::exec();
}
