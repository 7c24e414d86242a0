// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/EmbeddedFiles.h"

#include <QCryptographicHash>
#include <QFile>

#include "core/FileIo.h"

namespace lumora::model {
namespace {

// Passes the bytes on and keeps their digest, so two unpacked files can be told apart without
// reading them again.
class DigestingStream : public core::OutputStream {
 public:
  explicit DigestingStream(core::OutputStream& out) : out_(out) {}
  void Write(const void* data, std::size_t size) override {
    hash_.addData(QByteArrayView(static_cast<const char*>(data), static_cast<qsizetype>(size)));
    out_.Write(data, size);
  }
  QByteArray Digest() const { return hash_.result(); }

 private:
  core::OutputStream& out_;
  QCryptographicHash hash_{QCryptographicHash::Sha256};
};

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
  DigestingStream digesting(out);
  core::CopyStream(in, size, digesting);
  const QByteArray digest = digesting.Digest();

  for (int number = 1;; ++number) {
    const std::string name = number == 1 ? plain : NumberedName(plain, number);
    const auto known = byName_.find(name);
    if (known == byName_.end()) {
      const std::string path = folder_ + "/" + name;
      out.CommitAs(path);
      byName_.emplace(name, Unpacked{path, size, digest});
      return QFile::decodeName(path.c_str());
    }
    if (known->second.size == size && known->second.digest == digest) {
      return QFile::decodeName(known->second.path.c_str());  // the temporary copy goes
    }
  }
}

}  // namespace lumora::model
