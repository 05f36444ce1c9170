#include "rtf/reader.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>
#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "rtf/code_pages.h"
#include "rtf/tokenizer.h"
#include "rtf/words.h"

namespace rtf {
namespace {

constexpr int kDefaultHalfPoints = 24;   // 12 points, when the file gives no \fs
constexpr double kTwipsPerPixel = 15.0;  // 1440 twips an inch, 96 pixels an inch
// Groups nested deeper than this share their parent's state, so that a hostile file cannot
// make the reader hold one saved state per byte.
constexpr std::size_t kDeepestGroup = 1000;
// A paragraph keeps at most this many tab stops, as word processors do; later ones are ignored,
// so that a paragraph's state stays small however many a hostile file sets.
constexpr std::size_t kMostTabStops = 64;

enum class Destination { Text, FontTable, ColorTable, Skip };

struct CharacterState {
  int font = -1;  // -1: the document's default font
  int half_points = kDefaultHalfPoints;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike = false;
  int foreground = 0;  // colour table index; 0 is the automatic colour
  int background = 0;
};

struct ParagraphState {
  Qt::Alignment alignment = Qt::AlignLeft;
  int left_twips = 0;
  int right_twips = 0;
  int first_line_twips = 0;
  int before_twips = 0;
  int after_twips = 0;
  // \txN, sorted, each once: from the left edge of the text, not from the indent.
  std::vector<int> tab_twips;

  void AddTabStop(int twips) {
    const auto at = std::lower_bound(tab_twips.begin(), tab_twips.end(), twips);
    if ((at != tab_twips.end() && *at == twips) || tab_twips.size() >= kMostTabStops) return;
    tab_twips.insert(at, twips);
  }
};

// What a group saves and its closing restores.
struct GroupState {
  CharacterState characters;
  ParagraphState paragraph;
  Destination destination = Destination::Text;
  int fallback_count = 1;  // \ucN: characters that stand after \uN for readers without Unicode
};

struct Font {
  QString name;
  int code_page = 0;                        // 0: the document's
  QFont::StyleHint kind = QFont::AnyStyle;  // the family class: \froman, \fswiss, \fmodern, ...
};

// The look the file asks for when a font of its table is missing: its family class.
std::optional<QFont::StyleHint> FamilyClass(std::string_view word) {
  if (word == "froman") return QFont::Serif;
  if (word == "fswiss") return QFont::SansSerif;
  if (word == "fmodern") return QFont::TypeWriter;
  if (word == "fscript") return QFont::Cursive;
  if (word == "fdecor") return QFont::Decorative;
  if (word == "fnil" || word == "ftech" || word == "fbidi") return QFont::AnyStyle;
  return std::nullopt;
}

class RtfReader {
 public:
  explicit RtfReader(QTextDocument& document)
      : cursor_(&document), fallback_families_(document.defaultFont().families()) {}

  void Read(std::string_view rtf) {
    cursor_.beginEditBlock();
    RtfTokenizer tokenizer(rtf);
    while (const std::optional<RtfToken> token = tokenizer.Next()) {
      if (!Handle(*token)) break;
    }
    FlushText();
    if (paragraph_just_ended_) {
      cursor_.deletePreviousChar();  // the last \par ends the text: no empty paragraph after it
    } else {
      cursor_.setBlockFormat(BlockFormat());
    }
    cursor_.endEditBlock();
  }

 private:
  // False once the outermost group has closed: whatever follows lies outside the document.
  bool Handle(const RtfToken& token) {
    using Kind = RtfToken::Kind;
    if (token.kind == Kind::GroupStart || token.kind == Kind::GroupEnd) {
      fallback_left_ = 0;
      FlushText();
      if (token.kind == Kind::GroupStart) {
        if (groups_.size() < kDeepestGroup) {
          groups_.push_back(state_);
        } else {
          ++groups_too_deep_;
        }
        return true;
      }
      if (groups_too_deep_ > 0) {
        --groups_too_deep_;
        return true;
      }
      if (groups_.empty()) return false;
      state_ = groups_.back();
      groups_.pop_back();
      return !groups_.empty();
    }
    RtfToken rest = token;
    if (fallback_left_ > 0) {
      if (token.kind != Kind::Text) {
        --fallback_left_;
        return true;
      }
      const std::size_t skipped = std::min<std::size_t>(fallback_left_, token.bytes.size());
      fallback_left_ -= static_cast<int>(skipped);
      rest.bytes.remove_prefix(skipped);
    }
    switch (state_.destination) {
      case Destination::Skip:
        return true;
      case Destination::FontTable:
        HandleFontTable(rest);
        return true;
      case Destination::ColorTable:
        HandleColorTable(rest);
        return true;
      case Destination::Text:
        HandleText(rest);
        return true;
    }
    return true;
  }

  void HandleText(const RtfToken& token) {
    switch (token.kind) {
      case RtfToken::Kind::Text:
        for (char c : token.bytes) {
          if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') pending_bytes_ += c;
        }
        return;
      case RtfToken::Kind::HexByte:
        pending_bytes_ += token.symbol;
        return;
      case RtfToken::Kind::Symbol:
        HandleSymbol(token.symbol);
        return;
      case RtfToken::Kind::Word:
        HandleWord(token);
        return;
      default:
        return;  // binary data outside a picture shows nothing
    }
  }

  void HandleSymbol(char symbol) {
    if (symbol == '*') {
      state_.destination = Destination::Skip;  // an optional destination this reader ignores
    } else if (symbol == '\n' || symbol == '\r') {
      EndParagraph();
    } else if (const char16_t character = CharacterOfSymbol(symbol)) {
      AppendCharacter(character);
    }
  }

  void HandleWord(const RtfToken& token) {
    const std::string_view word = token.bytes;
    if (word == "u") {
      if (!token.has_param) return;
      AppendCharacter(static_cast<char16_t>(token.param < 0 ? token.param + 65536 : token.param));
      fallback_left_ = state_.fallback_count;
      return;
    }
    if (const char16_t character = CharacterOfWord(word)) {
      AppendCharacter(character);
      return;
    }
    FlushText();
    if (word == "par" || word == "row" || word == "page" || word == "sect") {
      EndParagraph();
    } else if (HandleDocumentWord(token) || HandleCharacterWord(token) ||
               HandleParagraphWord(token)) {
      return;
    } else if (word == "fonttbl") {
      state_.destination = Destination::FontTable;
    } else if (word == "colortbl") {
      state_.destination = Destination::ColorTable;
    } else if (IsSkippedDestination(word)) {
      state_.destination = Destination::Skip;
    }
  }

  bool HandleDocumentWord(const RtfToken& token) {
    const std::string_view word = token.bytes;
    if (word == "ansi") {
      code_page_ = RtfCodePages::kWestern;
    } else if (word == "ansicpg" && token.has_param) {
      code_page_ = token.param;
    } else if (word == "mac") {
      code_page_ = 10000;
    } else if (word == "pc") {
      code_page_ = 437;
    } else if (word == "pca") {
      code_page_ = 850;
    } else if (word == "deff" && token.has_param) {
      default_font_ = token.param;
    } else if (word == "uc" && token.has_param) {
      state_.fallback_count = std::max(token.param, 0);
    } else {
      return false;
    }
    return true;
  }

  bool HandleCharacterWord(const RtfToken& token) {
    const std::string_view word = token.bytes;
    CharacterState& characters = state_.characters;
    // A toggle word switches on without a number or with any number but 0 ("\b", "\b0").
    const bool on = !token.has_param || token.param != 0;
    if (word == "plain") {
      characters = CharacterState{};
    } else if (word == "f" && token.has_param) {
      characters.font = token.param;
    } else if (word == "fs" && token.has_param) {
      characters.half_points = token.param > 0 ? token.param : kDefaultHalfPoints;
    } else if (word == "b") {
      characters.bold = on;
    } else if (word == "i") {
      characters.italic = on;
    } else if (word == "ulnone") {
      characters.underline = false;
    } else if (word.starts_with("ul") && word != "ulc") {  // \ul and its kinds: \uldb, \ulw, ...
      characters.underline = on;
    } else if (word == "strike" || word == "striked") {
      characters.strike = on;
    } else if (word == "cf" && token.has_param) {
      characters.foreground = token.param;
    } else if ((word == "highlight" || word == "cb") && token.has_param) {
      characters.background = token.param;
    } else {
      return false;
    }
    return true;
  }

  bool HandleParagraphWord(const RtfToken& token) {
    const std::string_view word = token.bytes;
    ParagraphState& paragraph = state_.paragraph;
    const int value = token.has_param ? token.param : 0;
    if (word == "pard") {
      paragraph = ParagraphState{};
    } else if (word == "ql") {
      paragraph.alignment = Qt::AlignLeft;
    } else if (word == "qc") {
      paragraph.alignment = Qt::AlignHCenter;
    } else if (word == "qr") {
      paragraph.alignment = Qt::AlignRight;
    } else if (word == "qj") {
      paragraph.alignment = Qt::AlignJustify;
    } else if (word == "li") {
      paragraph.left_twips = value;
    } else if (word == "ri") {
      paragraph.right_twips = value;
    } else if (word == "fi") {
      paragraph.first_line_twips = value;
    } else if (word == "sb") {
      paragraph.before_twips = value;
    } else if (word == "sa") {
      paragraph.after_twips = value;
    } else if (word == "tx") {
      paragraph.AddTabStop(value);
    } else {
      return false;
    }
    return true;
  }

  void HandleFontTable(const RtfToken& token) {
    if (token.kind == RtfToken::Kind::Word) {
      const std::string_view word = token.bytes;
      if (word == "f" && token.has_param) {
        font_number_ = token.param;
        font_name_bytes_.clear();
      } else if (word == "fcharset" && token.has_param) {
        fonts_[font_number_].code_page = RtfCodePages::CodePageOfCharset(token.param);
      } else if (word == "cpg" && token.has_param) {
        fonts_[font_number_].code_page = token.param;
      } else if (const std::optional<QFont::StyleHint> kind = FamilyClass(word)) {
        fonts_[font_number_].kind = *kind;
      } else if (word == "fprq" && token.param == 1) {
        fonts_[font_number_].kind = QFont::TypeWriter;  // fixed pitch
      }
      return;
    }
    if (token.kind == RtfToken::Kind::HexByte) {
      font_name_bytes_ += token.symbol;
      return;
    }
    if (token.kind == RtfToken::Kind::Symbol && token.symbol == '*') {
      state_.destination = Destination::Skip;  // alternative names and the like
      return;
    }
    if (token.kind != RtfToken::Kind::Text) return;
    for (char c : token.bytes) {
      if (c != ';') {
        font_name_bytes_ += c;
        continue;
      }
      Font& font = fonts_[font_number_];
      font.name =
          codes_.Decode(font.code_page ? font.code_page : code_page_, font_name_bytes_).trimmed();
      font_name_bytes_.clear();
    }
  }

  void HandleColorTable(const RtfToken& token) {
    if (token.kind == RtfToken::Kind::Word && token.has_param) {
      const int value = std::clamp(token.param, 0, 255);
      if (token.bytes == "red") color_red_ = value;
      if (token.bytes == "green") color_green_ = value;
      if (token.bytes == "blue") color_blue_ = value;
      return;
    }
    if (token.kind != RtfToken::Kind::Text) return;
    for (char c : token.bytes) {
      if (c != ';') continue;
      // An entry without components is the automatic colour: the view's own.
      const bool automatic = color_red_ < 0 && color_green_ < 0 && color_blue_ < 0;
      colors_.push_back(automatic ? QColor()
                                  : QColor(std::max(color_red_, 0), std::max(color_green_, 0),
                                           std::max(color_blue_, 0)));
      color_red_ = color_green_ = color_blue_ = -1;
    }
  }

  const Font* CurrentFont() const {
    const int number = state_.characters.font >= 0 ? state_.characters.font : default_font_;
    const auto found = fonts_.find(number);
    return found != fonts_.end() ? &found->second : nullptr;
  }

  int CurrentCodePage() const {
    const Font* font = CurrentFont();
    return font && font->code_page ? font->code_page : code_page_;
  }

  void FlushBytes() {
    if (pending_bytes_.isEmpty()) return;
    pending_text_ += codes_.Decode(CurrentCodePage(), pending_bytes_);
    pending_bytes_.clear();
  }

  void AppendCharacter(char16_t character) {
    FlushBytes();
    pending_text_ += QChar(character);
  }

  // Text goes into the document in runs of one formatting: before any change, it is written.
  void FlushText() {
    FlushBytes();
    if (pending_text_.isEmpty()) return;
    cursor_.insertText(pending_text_, CharFormat());
    pending_text_.clear();
    paragraph_just_ended_ = false;
  }

  // RTF gives a paragraph the formatting in force at its end.
  void EndParagraph() {
    FlushText();
    cursor_.setBlockFormat(BlockFormat());
    cursor_.insertBlock();
    paragraph_just_ended_ = true;
  }

  QColor TableColor(int index) const {
    return index > 0 && index < static_cast<int>(colors_.size()) ? colors_[index] : QColor();
  }

  QTextCharFormat CharFormat() const {
    const CharacterState& characters = state_.characters;
    QTextCharFormat format;
    if (const Font* font = CurrentFont(); font && !font->name.isEmpty()) {
      // A font that the system lacks gives way to the view's own (the window's), not to the
      // system's default, a serif one on Windows; a fixed-pitch one to the system's fixed font.
      QStringList families{font->name};
      if (font->kind != QFont::TypeWriter) families += fallback_families_;
      format.setFontFamilies(families);
      format.setFontStyleHint(font->kind);
    }
    format.setFontPointSize(characters.half_points / 2.0);
    format.setFontWeight(characters.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(characters.italic);
    format.setFontUnderline(characters.underline);
    format.setFontStrikeOut(characters.strike);
    if (const QColor color = TableColor(characters.foreground); color.isValid()) {
      format.setForeground(color);
    }
    if (const QColor color = TableColor(characters.background); color.isValid()) {
      format.setBackground(color);
    }
    return format;
  }

  // The view measures tab stops from where the first line starts, RTF from the text's left edge.
  // A hanging first line also stops at the paragraph's indent, as in a bulleted list. Paragraphs
  // in a row mostly share their stops: those of the last one are reused, not built anew.
  const QList<QTextOption::Tab>& TabPositions(const ParagraphState& paragraph) {
    if (!built_tabs_ || built_tabs_->left_twips != paragraph.left_twips ||
        built_tabs_->first_line_twips != paragraph.first_line_twips ||
        built_tabs_->tab_twips != paragraph.tab_twips) {
      built_tabs_ = BuiltTabs{paragraph.left_twips, paragraph.first_line_twips, paragraph.tab_twips,
                              BuildTabPositions(paragraph)};
    }
    return built_tabs_->tabs;
  }

  static QList<QTextOption::Tab> BuildTabPositions(const ParagraphState& paragraph) {
    // Wide: a file's indents and stops may lie far apart in either direction.
    const std::int64_t line_start = std::int64_t{paragraph.left_twips} + paragraph.first_line_twips;
    std::vector<std::int64_t> stops;
    for (int tab : paragraph.tab_twips) {
      if (tab > line_start) stops.push_back(tab - line_start);
    }
    if (paragraph.first_line_twips < 0) stops.push_back(-std::int64_t{paragraph.first_line_twips});
    std::sort(stops.begin(), stops.end());
    stops.erase(std::unique(stops.begin(), stops.end()), stops.end());
    QList<QTextOption::Tab> tabs;
    for (std::int64_t stop : stops) {
      tabs.append(
          QTextOption::Tab(static_cast<double>(stop) / kTwipsPerPixel, QTextOption::LeftTab));
    }
    return tabs;
  }

  QTextBlockFormat BlockFormat() {
    const ParagraphState& paragraph = state_.paragraph;
    QTextBlockFormat format;
    format.setAlignment(paragraph.alignment);
    format.setLeftMargin(paragraph.left_twips / kTwipsPerPixel);
    format.setRightMargin(paragraph.right_twips / kTwipsPerPixel);
    format.setTextIndent(paragraph.first_line_twips / kTwipsPerPixel);
    format.setTopMargin(paragraph.before_twips / kTwipsPerPixel);
    format.setBottomMargin(paragraph.after_twips / kTwipsPerPixel);
    format.setTabPositions(TabPositions(paragraph));
    return format;
  }

  // The tab stops of the last paragraph, and what they were built from.
  struct BuiltTabs {
    int left_twips = 0;
    int first_line_twips = 0;
    std::vector<int> tab_twips;
    QList<QTextOption::Tab> tabs;
  };

  QTextCursor cursor_;
  RtfCodePages codes_;
  GroupState state_;
  std::vector<GroupState> groups_;
  int groups_too_deep_ = 0;
  int code_page_ = RtfCodePages::kWestern;
  int default_font_ = 0;
  std::map<int, Font> fonts_;
  QStringList fallback_families_;  // the document's default font, the view's
  int font_number_ = 0;
  QByteArray font_name_bytes_;
  std::vector<QColor> colors_;
  int color_red_ = -1;
  int color_green_ = -1;
  int color_blue_ = -1;
  int fallback_left_ = 0;
  QByteArray pending_bytes_;
  QString pending_text_;
  bool paragraph_just_ended_ = false;
  std::optional<BuiltTabs> built_tabs_;
};

}  // namespace

bool ReadRtf(const QByteArray& rtf, QTextDocument& document) {
  if (!rtf.startsWith("{\\rtf")) return false;
  document.clear();
  RtfReader(document).Read(std::string_view(rtf.constData(), rtf.size()));
  return true;
}

}  // namespace rtf
