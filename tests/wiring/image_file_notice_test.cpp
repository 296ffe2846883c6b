// gav's notice for an image loaded as a picture: said once a name at the end
// of the run, only for files opened by name whose first bytes are an
// image's, and the bytes the core reads are the file's own.
#include "wiring/linux/image_file_notice.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/fakes/fakes.h"

namespace gav {
namespace {

// Keeps the given first bytes and fills up to 32768 with 0x44. That is the size of the buffer read
// below, so one read takes the whole file.
std::vector<std::uint8_t> StartingWith(std::vector<std::uint8_t> start) {
  start.resize(32768, 0x44);
  return start;
}

const std::vector<std::uint8_t> kJpeg = StartingWith({0xFF, 0xD8, 0xFF, 0xE0});
const std::vector<std::uint8_t> kPdf = StartingWith({'%', 'P', 'D', 'F', '-'});
const std::vector<std::uint8_t> kPicture = StartingWith({0x77, 0x77});

struct Case {
  const char* name;
  std::vector<std::string> loads;  // "" is standard input
  std::string expected;            // what standard error gets at the end
};

// Names given to loads are keys of the fake file system below, except "" for standard input and
// gone.jpg, which is left out so that its open fails.
const Case kCases[] = {
    {"PhotoNamedAtTheEnd",
     {"photo.jpg"},
     "gav: photo.jpg looks like a JPEG image, not a .PIC picture: gavtool import photo.jpg "
     "OUT.PIC converts it\n"},
    {"PhotoLoadedTwiceNamedOnce",
     {"photo.jpg", "SCENE.PIC", "photo.jpg"},
     "gav: photo.jpg looks like a JPEG image, not a .PIC picture: gavtool import photo.jpg "
     "OUT.PIC converts it\n"},
    {"EachImageNamedInTurn",
     {"photo.jpg", "paper.pdf"},
     "gav: photo.jpg looks like a JPEG image, not a .PIC picture: gavtool import photo.jpg "
     "OUT.PIC converts it\n"
     "gav: paper.pdf looks like a PDF document, not a .PIC picture: gavtool import paper.pdf "
     "OUT.PIC converts it\n"},
    {"PictureNotNamed", {"SCENE.PIC"}, ""},
    {"StandardInputNotNamed", {""}, ""},
    {"MissingFileNotNamed", {"gone.jpg"}, ""},
    {"ControlBytesInTheNameEscaped",
     {"a\x1b[2J.jpg"},
     "gav: a\\x1b[2J.jpg looks like a JPEG image, not a .PIC picture: gavtool import "
     "a\\x1b[2J.jpg OUT.PIC converts it\n"},
};

class ImageFileNotice : public ::testing::TestWithParam<Case> {};

TEST_P(ImageFileNotice, SaysOnceANameAfterTheRun) {
  testing::FakeFileSystem files;
  files.files["photo.jpg"].bytes = kJpeg;
  // The hex escape ends at "[", which is no hex digit, so the name holds one control byte. The
  // notice must print that byte as the four characters \x1b.
  files.files["a\x1b[2J.jpg"].bytes = kJpeg;
  files.files["paper.pdf"].bytes = kPdf;
  files.files["SCENE.PIC"].bytes = kPicture;
  // Image bytes on purpose: the silence expected for standard input then comes from its having no
  // name, not from its content.
  files.standard_input = kJpeg;
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  {
    // Both objects end with this block, before the pipe is read, so what is said at the end of the
    // run is included. The file layer is declared second and goes first, while the board it was
    // given still exists.
    NoticeBoard notices(pipe_ends[1]);
    ImageNoticeFiles noticing(files, notices);
    for (const std::string& path : GetParam().loads) {
      const OpenResult opened = noticing.Open(path);
      // A failed open is passed on to the caller as an error. There is no handle to read, and no
      // notice is expected.
      if (opened.error != 0) continue;
      std::vector<std::uint8_t> picture(32768);
      const ReadResult read = noticing.Read(opened.handle, picture);
      EXPECT_EQ(read.count, picture.size());
      const std::vector<std::uint8_t>& own =
          path.empty() ? files.standard_input : files.files[path].bytes;
      EXPECT_EQ(picture, own) << "the bytes the core reads";
      // Standard input's handle lies below kFirstFileHandle and was not opened here, so it is left
      // alone.
      if (opened.handle >= kFirstFileHandle) noticing.Close(opened.handle);
    }
  }
  ::close(pipe_ends[1]);
  std::string said;
  char bytes[512];
  // This pipe blocks, so the loop ends only when read returns 0, which needs the write end closed
  // first.
  for (ssize_t count; (count = ::read(pipe_ends[0], bytes, sizeof bytes)) > 0;)
    said.append(bytes, static_cast<std::size_t>(count));
  ::close(pipe_ends[0]);
  // Comparing the whole text checks the order of the notices and that a name loaded twice is said
  // once.
  EXPECT_EQ(said, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Loads, ImageFileNotice, ::testing::ValuesIn(kCases),
                         [](const auto& each) { return std::string(each.param.name); });

}  // namespace
}  // namespace gav
