// SPDX-License-Identifier: GPL-3.0-or-later
#include "AlbumFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <filesystem>
#include <stdexcept>

#include "core/FileIo.h"
#include "core/Jpeg.h"
#include "support/TestSupport.h"

namespace lumora::test {
namespace {

// Writes the low 16 bits high byte first, the order of JPEG segment lengths; any higher bits are
// dropped.
void PutBigEndian16(std::vector<std::uint8_t>& out, std::size_t value) {
  out.push_back(static_cast<std::uint8_t>(value >> 8));
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
}

// Writes the lowest `bytes` bytes of value low byte first, the order the "II" TIFF header below
// declares.
void PutLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// An APP1 segment with one IFD0 entry: the date and time (tag 0x0132, ASCII).
std::vector<std::uint8_t> ExifSegment(const std::string& date) {
  std::vector<std::uint8_t> tiff = {'I', 'I', 0x2A, 0x00};
  PutLittleEndian(tiff, 8, 4);  // IFD0 follows the header
  PutLittleEndian(tiff, 1, 2);  // one entry
  PutLittleEndian(tiff, 0x0132, 2);
  PutLittleEndian(tiff, 2, 2);  // ASCII
  // The count includes the terminating zero pushed after the text.
  PutLittleEndian(tiff, static_cast<std::uint32_t>(date.size() + 1), 4);
  // 8 header bytes, a 2-byte entry count, one 12-byte entry and the 4-byte next-directory offset
  // make 26, so the text starts right after the directory.
  PutLittleEndian(tiff, 8 + 2 + 12 + 4, 4);  // the text follows the directory
  PutLittleEndian(tiff, 0, 4);               // no further directory
  tiff.insert(tiff.end(), date.begin(), date.end());
  tiff.push_back(0);

  std::vector<std::uint8_t> segment;
  segment.reserve(10 + tiff.size());
  for (const std::uint8_t byte : {0xFF, 0xE1})
    segment.push_back(byte);
  // The length counts itself (2), "Exif\0\0" (6) and the TIFF data, but not the FF E1 marker.
  PutBigEndian16(segment, 2 + 6 + tiff.size());
  for (const char c : {'E', 'x', 'i', 'f', '\0', '\0'})
    segment.push_back(static_cast<std::uint8_t>(c));
  for (const std::uint8_t byte : tiff)
    segment.push_back(byte);
  return segment;
}

// "&amp;" is replaced last, so "&amp;lt;" decodes to "&lt;" and not on to "<".
QString DecodeReferences(QString text) {
  text.replace(QLatin1String("&quot;"), QLatin1String("\""));
  text.replace(QLatin1String("&#39;"), QLatin1String("'"));
  text.replace(QLatin1String("&#44;"), QLatin1String(","));
  text.replace(QLatin1String("&lt;"), QLatin1String("<"));
  text.replace(QLatin1String("&gt;"), QLatin1String(">"));
  text.replace(QLatin1String("&amp;"), QLatin1String("&"));
  return text;
}

// Every id attribute value of the page, decoded, in page order; duplicates are kept.
QStringList Ids(const QString& page) {
  static const QRegularExpression id(QStringLiteral("\\bid=\"([^\"]*)\""));
  QStringList ids;
  for (auto it = id.globalMatch(page); it.hasNext();)
    ids << DecodeReferences(it.next().captured(1));
  return ids;
}

}  // namespace

QString Q(const std::string& path) {
  return QString::fromStdString(path);
}

void WriteText(const std::string& path, const std::string& text) {
  // Creates the parent folder first, so a path in a new subfolder can be written.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  core::WriteFileBytes(path, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

std::string ReadText(const std::string& path) {
  const std::vector<std::uint8_t> bytes = core::ReadFileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

// The APP1 segment goes in at offset 2, right after the SOI marker, ahead of everything the
// encoder wrote.
void WriteJpeg(const std::string& path, int width, int height, const std::string& date) {
  std::vector<std::uint8_t> jpeg = core::EncodeJpeg(Gradient(width, height));
  if (!date.empty()) {
    const std::vector<std::uint8_t> exif = ExifSegment(date);
    jpeg.insert(jpeg.begin() + 2, exif.begin(), exif.end());
  }
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  core::WriteFileBytes(path, jpeg);
}

std::unique_ptr<model::TThumbPic> PictureSlide(const std::string& path) {
  auto slide = std::make_unique<model::TFileThumbPic>();
  slide->SetFileName(Q(path));
  return slide;
}

std::set<std::string> FilesBelow(const std::string& folder) {
  std::set<std::string> files;
  // Links are listed as well as regular files; folders are not. generic_string gives '/'
  // separators on every platform.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_symlink() || entry.is_regular_file()) {
      files.insert(entry.path().lexically_relative(folder).generic_string());
    }
  }
  return files;
}

QSize JpegSize(const std::string& path) {
  // Any exception from reading or parsing makes the result (0, 0), so a missing or non-JPEG file
  // gives no size rather than failing the test.
  try {
    const std::vector<std::uint8_t> bytes = core::ReadFileBytes(path);
    const core::JpegInfo info = core::ReadJpegInfo(bytes.data(), bytes.size());
    return QSize(info.width, info.height);
  } catch (const std::exception&) {
    return QSize(0, 0);
  }
}

// For href="a%20b.html#top" the part before the first '#' is percent-decoded to "a b.html" and
// resolved in the page's folder, and "top" must be an id in that file. An empty path part such as
// "#top" means the page itself. The fragment is not percent-decoded.
std::string BrokenLinks(const std::string& pagePath) {
  const QString page = QString::fromStdString(ReadText(pagePath));
  const QDir folder = QFileInfo(Q(pagePath)).absoluteDir();
  static const QRegularExpression link(QStringLiteral("\\b(href|src)=\"([^\"]*)\""));
  std::string broken;
  for (auto it = link.globalMatch(page); it.hasNext();) {
    const QString target = DecodeReferences(it.next().captured(2));
    const qsizetype hash = target.indexOf(u'#');
    // With no '#', hash is -1 and left(-1) keeps the whole target.
    const QString path = QUrl::fromPercentEncoding(target.left(hash).toUtf8());
    const QString fragment = hash >= 0 ? target.mid(hash + 1) : QString();
    const QString file = path.isEmpty() ? Q(pagePath) : folder.absoluteFilePath(path);
    if (target.isEmpty() || !QFileInfo(file).isFile()) {
      broken += pagePath + ": " + target.toStdString() + " names no file\n";
    } else if (!fragment.isEmpty() &&
               !Ids(QString::fromStdString(ReadText(file.toStdString()))).contains(fragment)) {
      broken += pagePath + ": " + target.toStdString() + " names no id there\n";
    }
  }
  return broken;
}

std::vector<PageElement> PageElements(const std::string& page, const std::string& from) {
  // `from` must occur in the page, or substr throws std::out_of_range; an empty `from` matches at
  // 0 and keeps the whole page.
  const QString text = QString::fromStdString(page.substr(page.find(from)));
  static const QRegularExpression element(QStringLiteral("<(a|figure|/figure|img)\\b([^>]*)>"));
  // A missing attribute gives an empty string, since a failed match captures nothing.
  const auto attribute = [](const QString& attributes, const char* name) {
    const QRegularExpression pattern(QStringLiteral("\\b%1=\"([^\"]*)\"").arg(QLatin1String(name)));
    return DecodeReferences(pattern.match(attributes).captured(1)).toStdString();
  };
  std::vector<PageElement> elements;
  // While inside a figure its links are skipped until the closing tag, so a figure's own link does
  // not show as a sibling.
  bool inFigure = false;
  for (auto it = element.globalMatch(text); it.hasNext();) {
    const auto match = it.next();
    const QString tag = match.captured(1), attributes = match.captured(2);
    if (tag == QLatin1String("/figure")) {
      inFigure = false;
      continue;
    }
    if (inFigure && tag == QLatin1String("a")) continue;
    inFigure = inFigure || tag == QLatin1String("figure");
    if (tag == QLatin1String("img")) {
      // An img fills the picture of the latest element only when that element is a figure; any
      // other img is dropped.
      if (!elements.empty() && elements.back().tag == "figure") {
        elements.back().picture = attribute(attributes, "src");
      }
      continue;
    }
    // The picture is left empty here and filled by a following img.
    elements.push_back(
        {tag.toStdString(), attribute(attributes, "id"), attribute(attributes, "href"), {}});
  }
  return elements;
}

}  // namespace lumora::test
