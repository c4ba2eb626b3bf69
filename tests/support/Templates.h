#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace testsupport {

// A text box of a test template: its text (paragraphs split at "\n") and where it
// stands on the page, in centimetres. Text is centred in its box.
struct Box {
  QString text;
  double x;
  double y;
  double width = 4.0;
  double height = 1.0;
  // A placeholder whose name alone is set in 22 pt red, between brackets in the
  // paragraph's plain 12 pt: 《<span>姓名</span>》, as teachers format a name.
  bool nameInItsOwnFormat = false;
};

// How the engine loads the boxes: as text frames, as it loads Word's text boxes, or as
// drawing shapes holding text, as it loads boxes inside a drawing group.
enum class BoxKind { Frame, Shape };

// A one-page certificate template as flat ODF text: the boxes anchored in the body's
// only paragraph and placed relative to the page, and optionally one box in the
// page header.
QByteArray certificateTemplate(const std::vector<Box>& boxes, const QString& headerBox = {},
                               BoxKind kind = BoxKind::Frame);

// The boxes of a certificate with every placeholder the run knows, and some it must
// leave alone.
std::vector<Box> standardBoxes();

}  // namespace testsupport
