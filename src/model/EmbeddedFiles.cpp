// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/EmbeddedFiles.h"

#include <QFile>
#include <algorithm>
#include <vector>

#include "core/FileIo.h"

namespace lumora::model {
namespace {

// Whether two files hold the same bytes. Only files of one name and one size are compared, so
// unpacking a project reads no file twice unless a picture is used by several slides.
bool SameContents(const std::string& a, const std::string& b) {
  core::FileInputStream x(a), y(b);
  if (x.Size() != y.Size()) return false;
  std::vector<std::uint8_t> bx(1 << 16), by(1 << 16);
  while (x.Remaining() > 0) {
    const std::size_t n =
        static_cast<std::size_t>(std::min<std::uint64_t>(x.Remaining(), bx.size()));
    x.Read(bx.data(), n);
    y.Read(by.data(), n);
    if (!std::equal(bx.begin(), bx.begin() + static_cast<std::ptrdiff_t>(n), by.begin()))
      return false;
  }
  return true;
}

// "a.jpg" -> "a_2.jpg"; a name that starts with its only dot counts as having no extension.
std::string NumberedName(const std::string& name, int number) {
  std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) dot = name.size();
  std::string numbered = name;
  numbered.insert(dot, std::to_string(number));
  numbered.insert(dot, 1, '_');
  return numbered;
}

}  // namespace

void WriteEmbeddedFile(core::OutputStream& out, const QString& path) {
  core::FileInputStream in(QFile::encodeName(path).toStdString());
  const auto size = static_cast<std::int64_t>(in.Size());
  core::WriteInt64(out, size);
  core::CopyStream(in, size, out);
}

std::string PlainFileName(std::string_view storedPath) {
  std::string name(core::FileNamePart(storedPath));
  for (char& c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) c = '_';
  }
  if (name.empty() || name == "." || name == "..") return "embedded";
  return name;
}

EmbeddedFiles::EmbeddedFiles(std::string folder) : folder_(std::move(folder)) {}

QString EmbeddedFiles::Extract(std::string_view storedName, std::int64_t size,
                               core::InputStream& in) {
  if (size < 0 || static_cast<std::uint64_t>(size) > in.Remaining()) {
    throw core::StreamError("Damaged data: an embedded file of " + std::to_string(size) +
                            " bytes at byte " + std::to_string(in.Position()) + " does not fit");
  }
  const std::string plain = PlainFileName(storedName);
  // Unpack first under a temporary name: which name the file gets depends on its bytes.
  core::AtomicFileOutputStream out(folder_ + "/" + plain, /*durable=*/false);
  core::CopyStream(in, size, out);
  out.Flush();

  for (int number = 1;; ++number) {
    const std::string name = number == 1 ? plain : NumberedName(plain, number);
    const auto known = byName_.find(name);
    if (known == byName_.end()) {
      const std::string path = folder_ + "/" + name;
      out.CommitAs(path);
      byName_.emplace(name, Unpacked{path, size});
      return QFile::decodeName(path.c_str());
    }
    if (known->second.size == size && SameContents(out.TemporaryPath(), known->second.path)) {
      return QFile::decodeName(known->second.path.c_str());  // the temporary copy goes
    }
  }
}

}  // namespace lumora::model
