/*
 * Turns a help file's contents list into a flat list of titles, pages and depths. One expression
 * picks list openings, list closings and whole sitemap objects out of the text in order; a count
 * of the lists open at that point gives each object its depth, and a second expression reads the
 * object's parameters.
 */
#include "shell/HelpContents.h"

#include <QRegularExpression>

namespace shell {

namespace {

QString decodeEntities(QString value) {
  // The ampersand comes last: "&amp;lt;" must end as "&lt;", and decoding it first would turn it
  // into "<".
  value.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
      .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
      .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
      .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
  return value;
}

}  // namespace

QList<HelpTopic> parseHelpContents(const QString& hhc) {
  static const QRegularExpression token(
      QStringLiteral(R"re(<ul\b[^>]*>|</ul\s*>|<object\b[^>]*text/sitemap[^>]*>(.*?)</object\s*>)re"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression param(QStringLiteral(R"re(<param\s+name\s*=\s*"([^"]*)"\s+value\s*=\s*"([^"]*)")re"),
                                        QRegularExpression::CaseInsensitiveOption);
  QList<HelpTopic> topics;
  int lists = 0;
  for (const auto& match : token.globalMatch(hhc)) {
    const QString tag = match.captured(0).left(4).toLower();
    if (tag == QStringLiteral("<ul>") || tag == QStringLiteral("<ul ")) {
      ++lists;
    } else if (tag == QStringLiteral("</ul")) {
      lists = qMax(0, lists - 1);
    } else {
      HelpTopic topic;
      // One open list gives depth 0, two give 1; an object outside every list also gets 0.
      topic.depth = qMax(0, lists - 1);
      for (const auto& value : param.globalMatch(match.captured(1))) {
        const QString name = value.captured(1).toLower();
        if (name == QStringLiteral("name")) topic.name = decodeEntities(value.captured(2));
        if (name == QStringLiteral("local")) topic.page = decodeEntities(value.captured(2));
      }
      if (!topic.name.isEmpty()) topics << topic;
    }
  }
  return topics;
}

}  // namespace shell
