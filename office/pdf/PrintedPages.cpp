#include "office/pdf/PrintedPages.h"

#include <fontconfig/fontconfig.h>
#include <poppler-document.h>
#include <poppler-page.h>

#include <QDir>
#include <QFile>
#include <algorithm>
#include <memory>
#include <mutex>

namespace office::pdf {

namespace {

constexpr double kMillimetresPerPoint = 25.4 / 72.0;

QRectF inMillimetres(const poppler::rectf& box) {
  return {box.x() * kMillimetresPerPoint, box.y() * kMillimetresPerPoint, box.width() * kMillimetresPerPoint,
          box.height() * kMillimetresPerPoint};
}

// Every character some installed font has a glyph for: what the office can draw at
// all, falling back from one font to another. Gathered once.
const FcCharSet* installedCharacters() {
  static FcCharSet* all = nullptr;
  static std::once_flag gathered;
  std::call_once(gathered, [] {
    all = FcCharSetCreate();
    FcPattern* any = FcPatternCreate();
    FcObjectSet* charsets = FcObjectSetBuild(FC_CHARSET, nullptr);
    if (FcFontSet* fonts = FcFontList(nullptr, any, charsets)) {
      for (int f = 0; f < fonts->nfont; ++f) {
        FcCharSet* charset = nullptr;
        if (FcPatternGetCharSet(fonts->fonts[f], FC_CHARSET, 0, &charset) == FcResultMatch)
          FcCharSetMerge(all, charset, nullptr);
      }
      FcFontSetDestroy(fonts);
    }
    FcObjectSetDestroy(charsets);
    FcPatternDestroy(any);
  });
  return all;
}

// Whether a font the office may use has the character; where none has, the page shows
// the missing-glyph box of whichever font it took, though its text says the character.
bool someFontDraws(char32_t codePoint) {
  return codePoint < 0x80 || FcCharSetHasChar(installedCharacters(), codePoint);
}

// A subset font's name without the tag that marks it: BAAAAA+NotoSerifCJKjp-Regular.
QString fontFamilyOf(const std::string& name) {
  const QString font = QString::fromStdString(name);
  const qsizetype plus = font.indexOf(QLatin1Char('+'));
  return plus == 6 ? font.mid(7) : font;
}

// The characters of one of the page's words, each with its own box. Poppler counts a
// word's glyphs in code points.
void addCharacters(const poppler::text_box& word, std::vector<PrintedCharacter>& characters) {
  const int rotation = word.rotation();
  const poppler::ustring text = word.text();
  const QString whole = QString::fromUtf16(reinterpret_cast<const char16_t*>(text.data()), text.size());
  const QList<uint> codePoints = whole.toUcs4();
  const double size = word.get_font_size();
  for (qsizetype i = 0; i < codePoints.size(); ++i) {
    const char32_t codePoint = codePoints[i];
    if (QChar::isSpace(codePoint) || !someFontDraws(codePoint)) continue;
    // Vertical writing runs down the page as text turned a quarter clockwise does.
    const bool vertical = word.get_wmode(static_cast<int>(i)) == poppler::text_box::vertical_wmode;
    characters.push_back({QString::fromUcs4(&codePoint, 1), inMillimetres(word.char_bbox(static_cast<size_t>(i))),
                          fontFamilyOf(word.get_font_name(static_cast<int>(i))), size,
                          vertical && rotation == 0 ? 1 : rotation});
  }
}

// Poppler reads a page by its blocks, so that the two halves of a line that another box
// stands between come apart; a line is read here as it prints: the characters that
// share it, in the direction it runs (left to right, or down or up for turned text).
std::vector<PrintedCharacter> inLines(std::vector<PrintedCharacter> characters) {
  auto across = [](const PrintedCharacter& c) { return c.rotation % 2 == 0 ? c.box.center().y() : c.box.center().x(); };
  std::stable_sort(characters.begin(), characters.end(), [&](const auto& a, const auto& b) {
    return a.rotation != b.rotation ? a.rotation < b.rotation : across(a) < across(b);
  });
  std::vector<PrintedCharacter> ordered;
  for (size_t first = 0; first < characters.size();) {
    const PrintedCharacter& start = characters[first];
    const double low = start.rotation % 2 == 0 ? start.box.top() : start.box.left();
    const double high = start.rotation % 2 == 0 ? start.box.bottom() : start.box.right();
    size_t end = first + 1;
    while (end < characters.size() && characters[end].rotation == start.rotation && across(characters[end]) <= high &&
           across(characters[end]) >= low) {
      ++end;
    }
    std::stable_sort(characters.begin() + static_cast<std::ptrdiff_t>(first),
                     characters.begin() + static_cast<std::ptrdiff_t>(end),
                     [&](const auto& a, const auto& b) { return alongItsLine(a) < alongItsLine(b); });
    ordered.insert(ordered.end(), characters.begin() + static_cast<std::ptrdiff_t>(first),
                   characters.begin() + static_cast<std::ptrdiff_t>(end));
    first = end;
  }
  return ordered;
}

}  // namespace

double alongItsLine(const PrintedCharacter& character) {
  switch (character.rotation) {
    case 1:
      return character.box.top();
    case 2:
      return -character.box.right();
    case 3:
      return -character.box.bottom();
    default:
      return character.box.left();
  }
}

std::vector<PrintedPage> readPrintedPages(const QString& pdfPath, QString& error) {
  const std::unique_ptr<poppler::document> pdf(
      poppler::document::load_from_file(QFile::encodeName(pdfPath).toStdString()));
  if (!pdf || pdf->is_locked()) {
    error = QStringLiteral("无法读取 %1").arg(QDir::toNativeSeparators(pdfPath));
    return {};
  }
  std::vector<PrintedPage> pages;
  for (int p = 0; p < pdf->pages(); ++p) {
    const std::unique_ptr<poppler::page> page(pdf->create_page(p));
    if (!page) {
      error = QStringLiteral("无法读取 %1 的第 %2 页").arg(QDir::toNativeSeparators(pdfPath)).arg(p + 1);
      return {};
    }
    PrintedPage printed;
    printed.size = inMillimetres(page->page_rect()).size();
    for (const poppler::text_box& word : page->text_list(poppler::page::text_list_include_font)) {
      addCharacters(word, printed.characters);
    }
    printed.byLine = inLines(printed.characters);
    pages.push_back(std::move(printed));
  }
  return pages;
}

}  // namespace office::pdf
