// The instructions file: any bytes beside the program, read into the view's document.
#include <QByteArray>
#include <QGuiApplication>
#include <QTextDocument>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "rtf/reader.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // A document lays out text in fonts: it needs the application object, without a display.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QGuiApplication application(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  QTextDocument document;
  rtf::ReadRtf(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)),
               document);
  return 0;
}
