#pragma once

#include <QString>
#include <vector>

namespace office {

// One cell's value as the roster code sees it: empty, a number or a text. A formula
// cell shows up as its result.
struct CellValue {
  enum class Kind { Empty, Number, Text };

  Kind kind = Kind::Empty;
  double number = 0;
  QString text;

  static CellValue empty() { return {}; }
  static CellValue ofNumber(double value) { return {Kind::Number, value, {}}; }
  static CellValue ofText(QString value) { return {Kind::Text, 0, std::move(value)}; }

  bool isEmpty() const { return kind == Kind::Empty; }
  bool isNumber() const { return kind == Kind::Number; }
  bool isText() const { return kind == Kind::Text; }

  // The value as text: an empty cell gives the empty text, a number its general form
  // (101, 1.5, 1.23456789012346E+17: at most 15 significant digits, no trailing zeros).
  QString toText() const {
    switch (kind) {
      case Kind::Number:
        return QString::number(number, 'g', 15).replace(QLatin1Char('e'), QLatin1Char('E'));
      case Kind::Text:
        return text;
      case Kind::Empty:
        break;
    }
    return {};
  }

  // Exact identity of kind and content, for tests and change detection; the roster's
  // own notion of equal values is generation::sameValue.
  friend bool operator==(const CellValue&, const CellValue&) = default;
};

// A rectangular block of cells, row by row.
using CellRow = std::vector<CellValue>;
using CellBlock = std::vector<CellRow>;

}  // namespace office
