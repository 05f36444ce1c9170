#pragma once
// Turns the 8-bit text of an RTF file into characters, by Windows code page (1252, 1250, ...,
// 65001 for UTF-8). Keeps one decoder per code page met; one reader at a time.
#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <map>
#include <memory>

namespace rtf {

class RtfCodePages {
 public:
  static constexpr int kWestern = 1252;  // RTF's default: \ansi

  // A code page that neither this system's converters nor our own tables decode falls back to
  // Windows-1252.
  QString Decode(int code_page, const QByteArray& bytes);

  // The code page of a font's \fcharsetN, or 0 when the font follows the document's code page.
  static int CodePageOfCharset(int charset);

 private:
  // The system's converter for code_page, or nullptr when it has none.
  QStringDecoder* DecoderFor(int code_page);

  std::map<int, std::unique_ptr<QStringDecoder>> decoders_;  // a null one where none exists
};

}  // namespace rtf
