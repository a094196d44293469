#include <QApplication>

#include "startup.h"

#include "startup_warmup.h"

int main(int argc, char *argv[]) {
  // Starts while the application object is made.
  FontWarmup fonts;
  QApplication app(argc, argv);
  return runTool(app, fonts);
}
