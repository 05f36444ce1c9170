#include "rtf/code_pages.h"

#include <string>

#include "rtf/code_page_tables.h"

namespace rtf {
namespace {

constexpr int kUtf8 = 65001;
constexpr auto kFlags = QStringConverter::Flag::Stateless;

std::unique_ptr<QStringDecoder> MakeDecoder(int code_page) {
  if (code_page == kUtf8) return std::make_unique<QStringDecoder>(QStringConverter::Utf8, kFlags);
  const std::string number = std::to_string(code_page);
  // Names as the system's converters know them: Windows pages, the Mac page, the DOS pages.
  for (const std::string& name : {"windows-" + number, "cp" + number, "ibm" + number,
                                  std::string(code_page == 10000 ? "macintosh" : "")}) {
    if (name.empty()) continue;
    auto decoder = std::make_unique<QStringDecoder>(name.c_str(), kFlags);
    if (decoder->isValid()) return decoder;
  }
  return nullptr;
}

}  // namespace

QString RtfCodePages::Decode(int code_page, const QByteArray& bytes) {
  if (QStringDecoder* decoder = DecoderFor(code_page)) return decoder->decode(bytes);
  const char16_t* upper = UpperHalfOf(code_page);
  if (!upper) return code_page == kWestern ? QString::fromLatin1(bytes) : Decode(kWestern, bytes);
  QString text;
  text.reserve(bytes.size());
  for (const char byte : bytes) {
    const auto code = static_cast<unsigned char>(byte);
    text += QChar(code < 0x80 ? char16_t{code} : upper[code - 0x80]);
  }
  return text;
}

QStringDecoder* RtfCodePages::DecoderFor(int code_page) {
  auto found = decoders_.find(code_page);
  if (found == decoders_.end()) found = decoders_.emplace(code_page, MakeDecoder(code_page)).first;
  return found->second.get();
}

int RtfCodePages::CodePageOfCharset(int charset) {
  switch (charset) {
    case 77:
      return 10000;  // Mac Roman
    case 128:
      return 932;  // Japanese
    case 129:
      return 949;  // Korean
    case 134:
      return 936;  // Simplified Chinese
    case 136:
      return 950;  // Traditional Chinese
    case 161:
      return 1253;  // Greek
    case 162:
      return 1254;  // Turkish
    case 163:
      return 1258;  // Vietnamese
    case 177:
      return 1255;  // Hebrew
    case 178:
      return 1256;  // Arabic
    case 186:
      return 1257;  // Baltic
    case 204:
      return 1251;  // Cyrillic
    case 222:
      return 874;  // Thai
    case 238:
      return 1250;  // Central European
    case 255:
      return 437;  // OEM
    default:
      return 0;  // ANSI, default and symbol fonts follow the document
  }
}

}  // namespace rtf
