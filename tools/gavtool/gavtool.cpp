/*
 * Carries one gavtool command from its words to an exit status. RunGavtool finds the command in
 * the Subcommands table; RunSubcommand then parses the remaining words against that row's options,
 * answers --help, checks the number of files and calls the row's function. Commands that take a
 * batch go on to RunAsBatch when --output-dir is given, after checking the options the batch
 * shares with a single file. Trouble travels up as exceptions, UsageError for the command line and
 * ToolError for files and data, and RunGavtool turns each into a line on standard error. The same
 * table feeds the shell completion.
 */
#include "tools/gavtool/gavtool.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "paper/escp_preview.h"
#include "platform/escaped_text.h"
#include "platform/image_signatures.h"
#include "shell/version.h"
#include "tools/gavtool/bash_completion.h"
#include "tools/gavtool/batch_inputs.h"
#include "tools/gavtool/batch_run.h"
#include "tools/gavtool/export_picture.h"
#include "tools/gavtool/help_formats.h"
#include "tools/gavtool/image_codec.h"
#include "tools/gavtool/import_picture.h"
#include "tools/gavtool/option_rows.h"
#include "tools/gavtool/output_names.h"
#include "tools/gavtool/picture_file.h"
#include "tools/gavtool/preview_pages.h"
#include "tools/gavtool/print_stream.h"
#include "tools/gavtool/print_to_queue.h"
#include "tools/gavtool/thumbnail.h"
#include "tools/gavtool/tool_files.h"
#include "wiring/linux/printer_setting.h"
#include "wiring/linux/setting_words.h"

namespace gav::tool {
namespace {

using paper::kDefaultPreviewDpi;
using paper::kMaxPages;
using paper::kMaxPreviewDpi;
using paper::kMinPreviewDpi;
using paper::PreviewWarning;
using paper::PrintedStream;
using paper::WarningLine;

// The words in braces are for WithFormatLists, which this text must pass through before it is
// printed.
constexpr const char* kMainHelp =
    "Usage: gavtool COMMAND [OPTIONS] FILES...\n"
    "Converts gav's 256 x 256 eight-grade .PIC pictures, writes their hard copies\n"
    "and previews printed pages.\n"
    "\n"
    "Commands:\n"
    "  import IMAGE OUT.PIC        a {format families} image as a picture\n"
    "  export IN.PIC OUT.png       a picture, or the page gav shows of it, as an image\n"
    "  print IN.PIC --mode 1|2|3   the hard-copy stream gav sends to the printer\n"
    "  preview STREAM OUT.png      the pages an 8-pin ESC/P printer prints for a stream\n"
    "  thumbnail IN.PIC OUT.png    a small PNG of the full-screen view, for file managers\n"
    "  keys                        the key codes gav reads, until Ctrl-C\n"
    "\n"
    "A file name of - is standard input or output. import, export and thumbnail\n"
    "take many inputs (or folders of them) with --output-dir DIR and convert them\n"
    "on every processor. \"gavtool COMMAND --help\" tells more.\n"
    "Exit status: 0 success, 1 a file could not be read, decoded or written,\n"
    "2 a wrong command line.\n";

// The grade range and the defaults are written out here by hand, so a change to Import's checks or
// to the defaults of ImportOptions has to be made in this text too. The batch options and --help
// are left out, since kBatchHelp follows this text.
constexpr const char* kImportHelp =
    "Usage: gavtool import [OPTIONS] IMAGE OUT.PIC\n"
    "       gavtool import [OPTIONS] -d DIR IMAGE|FOLDER...\n"
    "Makes a .PIC picture of a {format kinds}\n"
    "image (recognised by content). The image keeps its shape as the monitor\n"
    "shows it, centred in the area, and is scaled (an area filter when shrinking,\n"
    "bilinear when enlarging), made grey (Rec. 601 luma), laid over the\n"
    "background where it is transparent, and put on the eight grades, grade g\n"
    "being grey 255 g / 7. A 256 x 256 image is taken pixel for pixel into the\n"
    "whole picture, and an image of grades' greys only is not dithered, so an\n"
    "exported picture imports as it was.\n"
    "\n"
    "  --area shown|all         the 240 x 232 that gav shows and prints (default),\n"
    "                           or the whole 256 x 256 picture (also: picture)\n"
    "  --fill                   stretch the image over the whole area\n"
    "  --keep-aspect            keep the image's shape (the default)\n"
    "  --background G           the grade 0-7 around and under the image\n"
    "                           (default 7, white)\n"
    "  --dither floyd-steinberg|none\n"
    "                           error diffusion onto the grades (default), or\n"
    "                           each grey to the nearest grade\n"
    "  -d, --output-dir DIR     each IMAGE's picture as DIR/STEM.PIC; a FOLDER\n"
    "                           is its images, chosen by their extensions\n";

// The window's limits 0-77 and 0-82 are plain text here, while Export checks against
// kWindowViewOrigins; the two have to be kept in step.
constexpr const char* kExportHelp =
    "Usage: gavtool export [OPTIONS] IN.PIC OUT.png\n"
    "       gavtool export [OPTIONS] -d DIR IN.PIC|FOLDER...\n"
    "Writes a picture as an 8-bit grey image (or a view as a one-bit PBM): the\n"
    "256 x 256 picture itself, grade g as grey 255 g / 7, or the 720 x 348 page\n"
    "that gav shows.\n"
    "\n"
    "  --view picture|full|window:X,Y\n"
    "                           the picture (default), the full-screen view, or\n"
    "                           the window view at origin X,Y (0-77, 0-82)\n"
    "  --square-dots            a view with one pixel a dot (720 x 348) instead of\n"
    "                           the monitor's 4:3 shape (720 x 540, each row the\n"
    "                           scan line under its centre, as gav's window)\n"
    "  --format png|pgm|pbm     the output format where OUT has no extension or\n"
    "                           is - (default PNG); .png, .pgm, .pnm and .pbm\n"
    "                           names choose their own, other extensions are\n"
    "                           refused\n"
    "  -d, --output-dir DIR     each picture's image as DIR/STEM.png (or the\n"
    "                           --format's extension); a FOLDER is its .PIC files\n";

// Lists --help itself, as the texts of preview and keys do, because kBatchHelp is added only to
// commands that take a batch.
constexpr const char* kPrintHelp =
    "Usage: gavtool print --mode 1|2|3 [-o STREAM | --printer cups:QUEUE] IN.PIC\n"
    "Writes the exact ESC/P byte stream of gav's hard copy of the picture in the\n"
    "given mode (mode 3 as the first one after gav starts) to STREAM, or to\n"
    "standard output. Send it to a printer or give it to \"gavtool preview\".\n"
    "\n"
    "  --mode 1|2|3             hard copy mode (required)\n"
    "  -o, --output STREAM      the output file (default: standard output)\n"
    "  --printer cups:QUEUE     send it to a CUPS queue as one job instead\n"
    "                           (cups: alone, the default destination)\n"
    "  --format escp|page       for a queue: the stream itself (default), or the\n"
    "                           page an 8-pin printer prints, for other printers\n"
    "  --help                   this text\n";

// The limits for --dpi and --page are typed out here, while Preview checks against the constants
// of the paper code; a changed constant needs a changed text.
constexpr const char* kPreviewHelp =
    "Usage: gavtool preview [OPTIONS] STREAM OUT.png\n"
    "Draws the pages an 8-pin ESC/P printer prints for the stream: ESC 3, ESC 2,\n"
    "ESC @, the bit images ESC K, L, Y, Z and ESC *, CR, LF and FF. Each dot is a\n"
    "round dot of the pin's size on 8.5 x 11 inch paper. Other commands are\n"
    "skipped with a warning on standard error naming the command and its offset,\n"
    "one line for each command with the count of its like. A stream with no bit\n"
    "image is an error. One page is written as OUT; several (after FF, or more\n"
    "lines than a sheet holds) as OUT-1.png, OUT-2.png ... (OUT's extension\n"
    "kept), unless --page chooses one; to - only with --page.\n"
    "\n"
    "  --dpi N                  pixels an inch, 18 to 600 (default 216)\n"
    "  --page N                 write only page N (1 to 50) as OUT\n"
    "  --format png|pgm         the output format where OUT has no extension or\n"
    "                           is - (default PNG); other extensions than .png,\n"
    "                           .pgm and .pnm are refused\n"
    "  --quiet                  no warnings\n"
    "  --help                   this text\n";

// The size limits repeat kMaxThumbnailSize and kDefaultThumbnailSize as text, and must follow
// them.
constexpr const char* kThumbnailHelp =
    "Usage: gavtool thumbnail [-s SIZE] IN.PIC OUT.png\n"
    "       gavtool thumbnail [-s SIZE] -d DIR IN.PIC|FOLDER...\n"
    "Writes a PNG of the full-screen view as gav's window shows it, at the 4:3\n"
    "shape, each pixel the average of the dots it covers: SIZE pixels wide and\n"
    "3/4 of that high. File managers run it through gav's .thumbnailer file.\n"
    "\n"
    "  -s, --size SIZE          the longest side, 1 to 4096 (default 256)\n"
    "  -d, --output-dir DIR     each picture's thumbnail as DIR/STEM.png; a FOLDER\n"
    "                           is its .PIC files\n";

constexpr const char* kKeysHelp =
    "Usage: gavtool keys [--window]\n"
    "Shows the code gav reads for each key pressed: its byte, or 00h and the\n"
    "scan code of an extended key. Ctrl-C ends it.\n"
    "\n"
    "  --window                 read the keys typed into a window instead of the\n"
    "                           terminal\n"
    "  --help                   this text\n";

// The options of every command that takes a batch, after its own.
constexpr const char* kBatchHelp =
    "  --recursive              a FOLDER's subfolders too\n"
    "  -j, --jobs N             convert on N processors at once (default: all)\n"
    "  --verbose                the summary line even off a terminal\n"
    "  --help                   this text\n"
    "With -d, each input's failure is one line on standard error and the others\n"
    "are still written: the exit status is 1 when any failed. A batch whose\n"
    "outputs would overwrite one of its inputs, or that gives two inputs one\n"
    "output, writes nothing (exit status 2).\n";

// Standard output that cannot take the help or the version: as for gav, EX_IOERR.
constexpr int kExitOutputError = 74;

// Every line gavtool writes to standard error: the names in it come from the
// user's command line and directories, so their control bytes are shown
// escaped rather than obeyed by the terminal.
void Complain(const std::string& line) {
  // The newline is added after the escaping, so that it ends the line instead of being treated as
  // one more control byte of the text.
  std::fputs((EscapeControlBytes(line) + "\n").c_str(), stderr);
}

// The help or version text, which says the run failed when it did not arrive.
int WriteText(const std::string& text) {
  // Cleared first, so that a failure below does not report an error left over from some earlier
  // call.
  errno = 0;
  // fputs may only fill the stdio buffer; the flush is what brings out a full disk or a closed
  // output while the exit status can still tell of it.
  if (std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0) return kExitSuccess;
  // Where the library failed without setting errno, a general input/output error stands in, since
  // strerror(0) would speak of success.
  const int error = errno == 0 ? EIO : errno;
  Complain(std::string("gavtool: standard output: ") + std::strerror(error));
  return kExitOutputError;
}

// Thrown for a wrong command line.
struct UsageError {
  // Only the part that says what is wrong: RunGavtool puts the command's name before it and the
  // pointer to --help after it.
  std::string message;
};

// The parsed words. Both maps go by the long name with its dashes, so -d DIR and --output-dir DIR
// end up under one key, and files keeps the order they were given in.
struct CommandLine {
  std::vector<std::string> files;
  std::map<std::string, std::string> values;
  std::set<std::string> flags;
  bool help = false;
};

// The row of the option named `word` in `options`, by its long name or
// (`Form::kShort`) its short one; nullptr when none is.
enum class Form { kLong, kShort };
const OptionRow* FindOption(std::span<const OptionRow> options, std::string_view word, Form form) {
  for (const OptionRow& row : options) {
    // Many rows have no short name; the test for an empty one keeps such a row from ever matching.
    // The pointer returned leads into the caller's rows and lives as long as they do.
    const std::string_view name = form == Form::kLong ? row.name : row.short_name;
    if (!name.empty() && name == word) return &row;
  }
  return nullptr;
}

// Options are accepted before, between and after the files; "--" ends them.
// --help and -h go with every subcommand.
CommandLine Parse(const std::vector<std::string>& words, std::span<const OptionRow> options) {
  CommandLine line;
  bool options_done = false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::string word = words[i];
    // A lone dash is a file, the standard stream. So is an empty word, which is kept and counted
    // instead of dropped, so that a command can refuse it by name.
    if (options_done || word == "-" || word.empty() || word[0] != '-') {
      line.files.push_back(word);
      continue;
    }
    if (word == "--") {
      options_done = true;
      continue;
    }
    // From here on only long names are seen. The short form must be the whole word: "-j 4" works,
    // while "-j4" matches no row and is refused as unknown.
    if (const OptionRow* row = FindOption(options, word, Form::kShort)) word = row->name;
    std::optional<std::string> value;
    // Splits at the first equals sign, so "--output=a=b" gives the value "a=b". The word has at
    // least two characters here, as a lone dash was taken for a file above, so word[1] exists. The
    // test on it leaves a word such as "-j=4" whole, to be refused.
    if (const std::size_t equals = word.find('='); equals != std::string::npos && word[1] == '-') {
      value = word.substr(equals + 1);
      word = word.substr(0, equals);
    }
    const OptionRow* row = FindOption(options, word, Form::kLong);
    // Help is only noted and parsing goes on, so a wrong option beside --help is still an error.
    if (word == "--help" || word == "-h") {
      line.help = true;
    } else if (row != nullptr && row->takes != OptionTakes::kNothing) {
      if (!value) {
        if (i + 1 >= words.size()) throw UsageError{"option " + word + " needs a value"};
        // The next word is taken whatever it looks like, which is what lets "-o -" name standard
        // output. Moving i on keeps that word from being read again as a file.
        value = words[++i];
      }
      // Assignment, not insertion: when an option is given twice, the last value counts.
      line.values[word] = *value;
    } else if (row != nullptr && !value) {
      // A flag written with a value, such as "--fill=yes", does not come in here and is refused
      // below as unknown.
      line.flags.insert(word);
    } else {
      throw UsageError{"unknown option " + word};
    }
  }
  return line;
}

// The words of the options that name one of a few choices (the one word
// table of gav's settings, wiring/linux/setting_words.h). --view's window:X,Y
// is read beside its table; --dither fs and --area picture are taken but not
// listed.
constexpr WordTable<ImportArea, 3> kAreaWords{{{{"shown", ImportArea::kShown},
                                                {"all", ImportArea::kPicture},
                                                {"picture", ImportArea::kPicture}}},
                                              "shown or all"};
constexpr WordTable<Dither, 3> kDitherWords{{{{"none", Dither::kNone},
                                              {"floyd-steinberg", Dither::kFloydSteinberg},
                                              {"fs", Dither::kFloydSteinberg}}},
                                            "none or floyd-steinberg"};
constexpr WordTable<ExportView, 2> kViewWords{
    {{{"picture", ExportView::kPicture}, {"full", ExportView::kFull}}},
    "picture, full or window:X,Y"};

// The value an option's word stands for; any other word is a wrong command line.
template <typename Value, std::size_t kCount>
Value OptionValue(std::string_view option, const WordTable<Value, kCount>& table,
                  const std::string& word) {
  // The message shows the table's own list of choices, so "--dither x" answers "--dither must be
  // none or floyd-steinberg, not x".
  if (const std::optional<Value> value = FindWord(table, word)) return *value;
  throw UsageError{std::string(option) + " must be " + std::string(table.choices) + ", not " +
                   word};
}

// The commands index line.files without looking at its size, so this check has to come before they
// run. The names complete the sentence "expected IN.PIC and OUT.png, got 1 file name".
void NeedFiles(const CommandLine& line, std::size_t count, const char* names) {
  if (line.files.size() != count)
    throw UsageError{std::string("expected ") + names + ", got " +
                     std::to_string(line.files.size()) + " file name" +
                     (line.files.size() == 1 ? "" : "s")};
}

// A binary output on a terminal is never what the user wants, nor one that
// overwrites the input.
void RefuseOutput(const std::string& input, const std::string& output) {
  // The single-file commands call this before they read their input, so a refused run has done no
  // work. A batch does not pass through here: its clashes are found by PlanBatch.
  if (output == kStandardStream && isatty(STDOUT_FILENO))
    throw UsageError{"standard output is a terminal; give an output file name"};
  RefuseSameFile(input, output);
}

ImageFormat FormatFor(const CommandLine& line, const std::string& output) {
  std::optional<std::string> format_option;
  // An absent --format stays an empty optional, so that FormatForName can tell it from a word that
  // was given.
  if (auto format = line.values.find("--format"); format != line.values.end())
    format_option = format->second;
  const FormatChoice choice = FormatForName(output, format_option);
  // FormatForName reports trouble as text in its result; it becomes a wrong command line here, and
  // choice.format counts only when that text is empty.
  if (!choice.problem.empty()) throw UsageError{choice.problem};
  return choice.format;
}

// How a message names a file; "-" is the standard stream it stands for.
std::string InputName(const std::string& path) {
  return path == kStandardStream ? "standard input" : path;
}

std::string OutputName(const std::string& path) {
  return path == kStandardStream ? "standard output" : path;
}

std::vector<std::uint8_t> EncodedImage(const std::string& path, const GreyImage& image,
                                       ImageFormat format) {
  try {
    // The encoder is given pixels and a format but no file name, so the name is put before its
    // message here, where it is known.
    return EncodeImage(image, format);
  } catch (const ToolError& error) {
    throw ToolError(OutputName(path) + ": " + error.what());
  }
}

void WriteImage(const std::string& path, const GreyImage& image, ImageFormat format) {
  // The encoding is complete before WriteWholeFile is called, so an image that cannot be encoded
  // leaves the output untouched.
  WriteWholeFile(path, EncodedImage(path, image, format));
}

// Takes the text only if all of it is one number in range. For "12x" stoi stops after two
// characters, and used = 2 against a size of 3 refuses it.
int NumberIn(const std::string& text, int low, int high, const std::string& what) {
  std::size_t used = 0;
  int value = 0;
  try {
    value = std::stoi(text, &used);
  } catch (const std::exception&) {
    // An empty text, one without digits or a number too large for an int makes stoi throw; zero
    // marks these as unread for the test below.
    used = 0;
  }
  if (used == 0 || used != text.size() || value < low || value > high)
    throw UsageError{what + " must be a whole number from " + std::to_string(low) + " to " +
                     std::to_string(high) + ", not " + text};
  return value;
}

// The one spelling shared by the option's row, the test for a batch and the lookup of its folder.
constexpr const char* kOutputDir = "--output-dir";

// Whether the command line asks for a batch: the options that shape one
// mean nothing without its output folder.
bool IsBatch(const CommandLine& line) {
  // The commands ask this only after checking their own options. A true answer promises that the
  // values hold the folder, which RunAsBatch relies on.
  if (line.values.contains(kOutputDir)) return true;
  // --jobs takes a value and the other two are flags, so each name is looked for in both places.
  for (const char* option : {"--jobs", "--recursive", "--verbose"})
    if (line.values.contains(option) || line.flags.contains(option))
      throw UsageError{std::string(option) + " goes with --output-dir"};
  return false;
}

// What a command's batch reads and writes.
struct BatchKind {
  // Used in the prefix of the batch's messages.
  std::string_view command;
  // Which files a folder among the inputs stands for.
  FolderFiles files;
  std::string extension;  // of each output, ".png"
};

// Lists and plans the batch, refuses it when its outputs clash, makes the
// output folder and runs the work on each input.
int RunAsBatch(const CommandLine& line, const BatchKind& kind, const BatchWork& work) {
  // Every check that can refuse the command line comes before the output folder is made, so a
  // refused batch leaves nothing behind on disk.
  BatchSettings settings;
  settings.prefix = "gavtool: " + std::string(kind.command) + ": ";
  // All processors unless --jobs says otherwise, and --jobs may ask for more than there are, up to
  // 1024.
  settings.workers = AvailableProcessors();
  if (auto jobs = line.values.find("--jobs"); jobs != line.values.end())
    settings.workers = NumberIn(jobs->second, 1, 1024, "--jobs");
  if (line.flags.contains("--verbose")) settings.summary = Summary::kAlways;
  const std::string& folder = line.values.at(kOutputDir);
  // A dash means standard output elsewhere, and one stream cannot hold many outputs.
  if (folder.empty() || folder == kStandardStream)
    throw UsageError{"--output-dir must name a folder"};
  std::error_code error;
  // The forms taking an error code are used because RunGavtool does not catch the exception the
  // others throw. A path whose state cannot be read passes here, and making the folder then
  // reports it. A folder that does not exist yet is fine.
  if (std::filesystem::exists(folder, error) && !std::filesystem::is_directory(folder, error))
    throw UsageError{"--output-dir " + folder + " is not a folder"};
  if (line.files.empty()) throw UsageError{"--output-dir needs the inputs to convert"};
  // Each output is named after its input, and a dash has no name to give.
  if (std::find(line.files.begin(), line.files.end(), kStandardStream) != line.files.end())
    throw UsageError{"standard input cannot be one of a batch's inputs"};
  // Turns the words into a flat list of files, with each folder replaced by the files of the
  // wanted kind in it.
  const std::vector<std::string> inputs = BatchInputs(
      line.files, kind.files,
      line.flags.contains("--recursive") ? Recursion::kSubfolders : Recursion::kThisFolder);
  // The command line did name inputs, as checked above, so an empty list means that folders were
  // given and nothing in them fitted.
  if (inputs.empty()) throw UsageError{"the folders given hold no file to convert"};
  const BatchPlan plan = PlanBatch(inputs, folder, kind.extension);
  // The plan covers all the inputs before the first is converted, so a clash between the last two
  // stops the first as well.
  if (!plan.problem.empty()) throw UsageError{plan.problem};
  // A folder that is already there is no error, and missing parents are made too.
  std::filesystem::create_directories(folder, error);
  if (error) throw ToolError(folder + ": cannot make the folder: " + error.message());
  // The work can run for several inputs at once, so it may only read what it captures. It captures
  // the caller's locals by reference, which is sound because the caller waits here for the exit
  // status.
  return RunBatch(plan.jobs, work, settings);
}

void ImportOne(const std::string& input, const std::string& output, const ImportOptions& options) {
  // Opened outside the try block, so an error from opening it goes up as it is and does not get
  // the name put before it a second time.
  FileSource image(input);
  Picture picture;
  try {
    picture = ImportPicture(image, options);
  } catch (const ToolError& error) {
    // The decoders read from a source of bytes and do not know its name, so it is added here. In a
    // batch this name tells which input failed.
    throw ToolError(InputName(input) + ": " + error.what());
  }
  // Reached only with a finished picture: an image that fails to decode leaves an existing output
  // as it was.
  WriteWholeFile(output, picture);
}

// The options are read before the split into batch and single file, so both obey the same ones and
// a wrong value stops a batch before its first input.
int Import(const CommandLine& line) {
  ImportOptions options;
  if (auto area = line.values.find("--area"); area != line.values.end())
    options.area = OptionValue("--area", kAreaWords, area->second);
  if (auto dither = line.values.find("--dither"); dither != line.values.end())
    options.dither = OptionValue("--dither", kDitherWords, dither->second);
  if (auto background = line.values.find("--background"); background != line.values.end())
    options.background = NumberIn(background->second, 0, 7, "--background");
  // --keep-aspect sets nothing, since keeping the shape is the default; it is looked at only to
  // refuse it together with --fill.
  if (line.flags.contains("--fill") && line.flags.contains("--keep-aspect"))
    throw UsageError{"--fill and --keep-aspect contradict each other"};
  if (line.flags.contains("--fill")) options.aspect = Aspect::kStretch;
  if (IsBatch(line))
    return RunAsBatch(line, {"import", FolderFiles::kImages, ".PIC"},
                      [&](const BatchJob& job) { ImportOne(job.input, job.output, options); });
  // Both names exist: without --output-dir, RunSubcommand has already counted two files.
  const std::string& input = line.files[0];
  const std::string& output = line.files[1];
  // Checked in the single-file form only, because a batch gives its outputs the .PIC extension
  // itself.
  if (const std::string problem = PictureNameProblem(output); !problem.empty())
    throw UsageError{problem};
  RefuseOutput(input, output);
  ImportOne(input, output, options);
  return kExitSuccess;
}

int Export(const CommandLine& line) {
  ExportOptions options;
  if (auto view = line.values.find("--view"); view != line.values.end()) {
    const std::string& name = view->second;
    // Without a comma, as in "window:5", the word goes to the table below, whose message lists all
    // the forms.
    if (name.starts_with("window:") && name.find(',') != std::string::npos) {
      // The 7 is the length of "window:". In "window:10,20" the comma is at 9, so X is the two
      // characters from 7 and Y is all that follows the comma. A second comma stays in Y's text,
      // and NumberIn refuses it.
      const std::size_t comma = name.find(',');
      options.view = ExportView::kWindow;
      options.window_x =
          NumberIn(name.substr(7, comma - 7), 0, kWindowViewOrigins.last_x, "the window's X");
      options.window_y =
          NumberIn(name.substr(comma + 1), 0, kWindowViewOrigins.last_y, "the window's Y");
    } else {
      options.view = OptionValue("--view", kViewWords, name);
    }
  }
  // Matters only for the two views: ExportImage returns the plain picture before it looks at the
  // dots.
  if (line.flags.contains("--square-dots")) options.dots = DotShape::kSquare;
  if (IsBatch(line)) {
    // A batch has no single output name to take the format from. The standard stream's name has no
    // extension, so --format or the default decides for all outputs.
    const ImageFormat format = FormatFor(line, kStandardStream);
    std::string extension;
    // The extension comes from the table of format words, so it always agrees with the chosen
    // format. If several words name one format, the last of them is used.
    for (const Word<ImageFormat>& word : kFormatWords.words)
      if (word.kind == format) extension = "." + std::string(word.text);
    return RunAsBatch(
        line, {"export", FolderFiles::kPictures, extension}, [&](const BatchJob& job) {
          // Reads, draws, encodes and writes one input in a single step. Nothing is shared between
          // inputs but the options and the format, and both are only read.
          WriteImage(job.output, ExportImage(ReadPicture(job.input), options), format);
        });
  }
  const std::string& input = line.files[0];
  const std::string& output = line.files[1];
  // Settled before the input is opened, so an extension that is refused costs no reading or
  // drawing.
  const ImageFormat format = FormatFor(line, output);
  RefuseOutput(input, output);
  const Picture picture = ReadPicture(input);
  WriteImage(output, ExportImage(picture, options), format);
  return kExitSuccess;
}

// Has two ways out, a CUPS queue or a file, and both send the same bytes from PrintStream. The
// queue's branch returns by itself, so what follows it is for the file only.
int Print(const CommandLine& line) {
  const auto mode = line.values.find("--mode");
  // The parser has no notion of a required option, so the command checks for it.
  if (mode == line.values.end()) throw UsageError{"--mode 1, 2 or 3 is required"};
  const int mode_number = NumberIn(mode->second, 1, 3, "--mode");
  const std::string& input = line.files[0];
  if (const auto printer = line.values.find("--printer"); printer != line.values.end()) {
    if (line.values.contains("--output"))
      throw UsageError{"--printer and --output exclude each other"};
    PrinterSetting setting;
    // Fills in the setting and returns what is wrong with the name, or an empty text when it could
    // be read.
    if (const std::string complaint = ReadPrinterName(printer->second, setting);
        !complaint.empty()) {
      throw UsageError{"--printer: " + complaint};
    }
    // A name can be read without complaint and still give no queue. This command sends to queues
    // only, so it stops here rather than passing on a setting without one.
    if (!setting.queue) {
      throw UsageError{"--printer must name a CUPS queue as cups:QUEUE, not " + printer->second};
    }
    // Without --format, the format the setting already holds stays.
    if (const auto chosen = line.values.find("--format"); chosen != line.values.end())
      setting.format = OptionValue("--format", kPrinterFormatWords, chosen->second);
    // Read only after the whole command line has been checked, so a wrong option never leaves a
    // job in the queue.
    const Picture picture = ReadPicture(input);
    PrintToQueue(PrintStream(picture, mode_number), setting);
    return kExitSuccess;
  }
  // A file gets the stream itself in any case, so the option would do nothing here; it is refused
  // instead of being passed over.
  if (line.values.contains("--format")) throw UsageError{"--format goes with --printer"};
  const auto output_option = line.values.find("--output");
  // With no --output the name is a dash, so RefuseOutput also catches the plain command typed at a
  // terminal.
  const std::string output =
      output_option == line.values.end() ? std::string(kStandardStream) : output_option->second;
  RefuseOutput(input, output);
  const Picture picture = ReadPicture(input);
  WriteWholeFile(output, PrintStream(picture, mode_number));
  return kExitSuccess;
}

// Draws first and decides about files afterwards, because the number of pages is known only once
// the whole stream has been read.
int Preview(const CommandLine& line) {
  int dpi = kDefaultPreviewDpi;
  if (auto value = line.values.find("--dpi"); value != line.values.end())
    dpi = NumberIn(value->second, kMinPreviewDpi, kMaxPreviewDpi, "--dpi");
  // Left empty when no page is chosen, and PreviewFile is then given 0, which cannot be mistaken
  // for a page as --page starts at 1.
  std::optional<int> page;
  if (auto value = line.values.find("--page"); value != line.values.end())
    page = NumberIn(value->second, 1, kMaxPages, "--page");
  const std::string& input = line.files[0];
  const std::string& output = line.files[1];
  // A folder's name would become its pages' names' start: "dir/" as dir/-1, dir/-2 ...
  std::error_code ignored;
  // All three tests are needed: the trailing slash also catches a folder that does not exist yet,
  // and the look at the disk one named without a slash.
  if (output.empty() || output.ends_with('/') || std::filesystem::is_directory(output, ignored))
    throw UsageError{"OUT.png must name a file, not " +
                     (output.empty() ? std::string("an empty name") : "the folder " + output)};
  const ImageFormat format = FormatFor(line, output);
  RefuseOutput(input, output);
  PreviewedPages previewed;
  try {
    // Only an encoding error is caught, since that trouble lies with the output image and should
    // name it. Any other error passes through unchanged.
    previewed = PreviewFile(input, dpi, page.value_or(0), format);
  } catch (const EncodingError& error) {
    throw ToolError(OutputName(output) + ": " + error.what());
  }
  const PrintedStream& printed = previewed.printed;
  // The warnings come before the checks below, so a stream that is then rejected has already shown
  // which commands were skipped.
  if (!line.flags.contains("--quiet")) {
    for (const PreviewWarning& warning : printed.warnings)
      Complain("gavtool: preview: " + InputName(input) + ": " + WarningLine(warning));
  }
  // Decided by whether bit images were found, not by the number of pages: a text file could fill
  // pages too.
  if (!printed.graphics)
    throw ToolError(InputName(input) +
                    ": no bit-image graphics (ESC K, L, Y, Z or *): not a printed page");
  const std::string pages =
      std::to_string(printed.pages) + (printed.pages == 1 ? " page" : " pages");
  // Could not be checked with the other options, as it needs the count. With --page 3 and a stream
  // of two pages the message ends "but the stream prints 2 pages".
  if (page && *page > printed.pages)
    throw ToolError(InputName(input) + ": --page " + std::to_string(*page) +
                    ", but the stream prints " + pages);
  // front() is the right page in both cases: either PreviewFile was given the chosen number, or
  // there is just one.
  if (page || printed.pages == 1) {
    WriteWholeFile(output, previewed.encoded.front());
    return kExitSuccess;
  }
  // Counts as a wrong command line even though the stream has been read by now: adding --page is
  // what mends it.
  if (output == kStandardStream)
    throw UsageError{"the stream prints " + pages +
                     " and standard output takes one: choose it with --page N"};
  std::vector<std::string> names;
  for (int number = 1; number <= printed.pages; ++number) {
    // Numbers start at 1. Each name is held against the input as well, since RefuseOutput saw only
    // OUT: with out-2.png as the stream and out.png as OUT, page 2 would overwrite the stream.
    names.push_back(PageFileName(output, number));
    RefuseSameFile(input, names.back());
  }
  // Every page is ready before any is put in place: a failure leaves the
  // earlier run's pages as they were, never a mixture of two runs.
  std::vector<PendingOutput> pages_ready;
  // names and encoded run in step, index 0 being page 1, so each file gets its own page.
  for (std::size_t index = 0; index < names.size(); ++index)
    pages_ready.emplace_back(names[index], previewed.encoded[index]);
  for (PendingOutput& page_file : pages_ready) page_file.Commit();
  return kExitSuccess;
}

void ThumbnailOne(const std::string& input, const std::string& output, int size) {
  // The bytes of another kind of file can be read as a picture without an error, which is why the
  // signature is looked for afterwards.
  const Picture picture = ReadPicture(input);
  // A file manager shows its own icon for an image when the thumbnailer
  // fails, where a thumbnail of its bytes as a picture would be noise.
  if (const ImageSignature* image = FindImageSignature(picture))
    throw ToolError(InputName(input) + ": " + std::string(image->what) +
                    ", not a .PIC picture: gavtool import converts it");
  // PNG whatever the output's name ends in, as this command has no --format.
  WriteWholeFile(output, EncodeImage(ThumbnailImage(picture, size), ImageFormat::kPng));
}

// The size is checked before the split, so a batch with a wrong --size stops before its first
// input.
int Thumbnail(const CommandLine& line) {
  int size = kDefaultThumbnailSize;
  if (auto value = line.values.find("--size"); value != line.values.end())
    size = NumberIn(value->second, 1, kMaxThumbnailSize, "--size");
  if (IsBatch(line))
    return RunAsBatch(line, {"thumbnail", FolderFiles::kPictures, ".png"},
                      [&](const BatchJob& job) { ThumbnailOne(job.input, job.output, size); });
  const std::string& input = line.files[0];
  const std::string& output = line.files[1];
  // Covers the single-file form only and so stands after the batch has returned.
  RefuseOutput(input, output);
  ThumbnailOne(input, output, size);
  return kExitSuccess;
}

// Takes no files: its row asks for a count of 0, so a name on the command line is refused before
// this is called.
int Keys(const CommandLine& line) {
  return ShowKeys(line.flags.contains("--window") ? KeySourceKind::kWindow
                                                  : KeySourceKind::kTerminal);
}

// A subcommand: its name, help, options and files, and what it does once
// the command line has them all.
// A command that takes a batch counts its own files, which depend on
// --output-dir, and lists the batch's options after its own.
enum class Batching { kNone, kTakesBatch };

// One row of the command table. Parse, the help, the file count and the completion script all work
// from it, so a new command needs a row and a function but no change to them.
struct Subcommand {
  std::string_view name;
  const char* help;
  // Parse accepts these and --help, and nothing else.
  std::vector<OptionRow> options;
  // Applied only when the command line has no --output-dir.
  std::size_t file_count;
  const char* file_names;  // for the message when the count is wrong
  // Called with a line whose files have been counted, unless it is a batch. Returns the exit
  // status and reports failures by throwing.
  int (*run)(const CommandLine& line);
  Batching batching = Batching::kNone;
};

// The options every batch takes, after a command's own.
std::vector<OptionRow> WithBatchOptions(std::vector<OptionRow> options) {
  using enum OptionTakes;
  // Any kind but kNothing makes Parse take a value; which kind it is makes no difference to the
  // parser.
  options.push_back({kOutputDir, "-d", kFileName});
  options.push_back({"--recursive"});
  // The words are suggestions for completion: Parse takes any value, and RunAsBatch checks it
  // against 1 to 1024.
  options.push_back({"--jobs", "-j", kWord, {"1", "2", "4", "8"}});
  options.push_back({"--verbose"});
  return options;
}

// --view's window:X,Y is read beside its table: completion offers its start.
std::vector<std::string_view> WithWord(std::vector<std::string_view> words, std::string_view word) {
  // The list is a copy of its own, so the table's words stay without this one and OptionValue
  // never meets it.
  words.push_back(word);
  return words;
}

// A preview's page has grey, which a PBM cannot hold: its --format offers the
// other formats.
std::vector<std::string_view> GreyFormatWords() {
  // Each listed word is turned back into its format before the comparison, so a second word for
  // PBM would be left out as well.
  std::vector<std::string_view> words;
  for (const std::string_view word : ListedWords(kFormatWords))
    if (FindWord(kFormatWords, word) != ImageFormat::kPbm) words.push_back(word);
  return words;
}

// A number's words are its whole range where that is short, a few common
// values where it is long.
const std::vector<Subcommand>& Subcommands() {
  using enum OptionTakes;
  // Built once, on the first call, and kept until the program ends, so the rows and the pointers
  // FindOption returns into them stay valid throughout a run.
  static const std::vector<Subcommand> kSubcommands = {
      {"import", kImportHelp,
       WithBatchOptions({{"--area", {}, kWord, ListedWords(kAreaWords)},
                         {"--fill"},
                         {"--keep-aspect"},
                         {"--background", {}, kWord, {"0", "1", "2", "3", "4", "5", "6", "7"}},
                         {"--dither", {}, kWord, ListedWords(kDitherWords)}}),
       2, "IMAGE and OUT.PIC", Import, Batching::kTakesBatch},
      {"export", kExportHelp,
       WithBatchOptions({{"--view", {}, kWord, WithWord(ListedWords(kViewWords), "window:")},
                         {"--square-dots"},
                         {"--format", {}, kWord, ListedWords(kFormatWords)}}),
       2, "IN.PIC and OUT.png", Export, Batching::kTakesBatch},
      {"print",
       kPrintHelp,
       {{"--mode", {}, kWord, {"1", "2", "3"}},
        {"--output", "-o", kFileName},
        {"--printer", {}, kPrinterName},
        {"--format", {}, kWord, ListedWords(kPrinterFormatWords)}},
       1,
       "IN.PIC",
       Print},
      {"preview",
       kPreviewHelp,
       {{"--dpi", {}, kWord, {"72", "90", "120", "216", "360"}},
        {"--page", {}, kWord},
        {"--format", {}, kWord, GreyFormatWords()},
        {"--quiet"}},
       2,
       "STREAM and OUT.png",
       Preview},
      {"thumbnail", kThumbnailHelp,
       WithBatchOptions({{"--size", "-s", kWord, {"128", "256", "512", "1024"}}}), 2,
       "IN.PIC and OUT.png", Thumbnail, Batching::kTakesBatch},
      {"keys", kKeysHelp, {{"--window"}}, 0, "no file names", Keys},
  };
  return kSubcommands;
}

// The order matters: help is answered before the files are counted, so "gavtool import --help"
// works without any files.
int RunSubcommand(const Subcommand& subcommand, const std::vector<std::string>& words) {
  const CommandLine line = Parse(words, subcommand.options);
  if (line.help)
    return WriteText(
        WithFormatLists(std::string(subcommand.help) +
                        (subcommand.batching == Batching::kTakesBatch ? kBatchHelp : "")));
  // With --output-dir any number of inputs may follow, and RunAsBatch makes sure there is at least
  // one. A command without batches is always counted.
  if (subcommand.batching == Batching::kNone || !line.values.contains(kOutputDir))
    NeedFiles(line, subcommand.file_count, subcommand.file_names);
  return subcommand.run(line);
}

// What the first word may be besides a command (gavtool also takes -h and help).
constexpr std::string_view kHelpOption = "--help";
constexpr std::string_view kVersionOption = "--version";
// The completion script offers these as first words; RunGavtool compares against the same
// constants.
constexpr std::array kMainOptions{kHelpOption, kVersionOption};

}  // namespace

// Made from the table that the parser uses, so an option added to a row is accepted and completed
// at once.
std::string GavtoolCompletion() {
  std::vector<CompletedCommand> commands;
  for (const Subcommand& subcommand : Subcommands())
    commands.push_back({subcommand.name, subcommand.options});
  return GavtoolCompletionScript(commands, kMainOptions);
}

int RunGavtool(int argc, char** argv) {
  // min keeps the range valid when argc is 0: it is then empty, where argv + 1 would start beyond
  // its end.
  std::vector<std::string> words(argv + std::min(argc, 1), argv + argc);
  if (words.empty()) {
    // Calling gavtool with no command is an error, so the help goes to standard error with a
    // failing status, while --help sends the same text to standard output. It does not go through
    // Complain, because its line breaks must stay as they are.
    std::fputs(WithFormatLists(kMainHelp).c_str(), stderr);
    return kExitUsage;
  }
  const std::string command = words.front();
  // What is left is the command's own words, as Parse expects them.
  words.erase(words.begin());
  if (command == kHelpOption || command == "-h" || command == "help")
    return WriteText(WithFormatLists(kMainHelp));
  if (command == kVersionOption) return WriteText(std::string("gavtool ") + kVersion + "\n");
  // The last stop for errors of the whole run: a wrong command line ends in kExitUsage, a failed
  // file or a lack of memory in kExitFailure. The table is also built inside the block, so running
  // out of memory there is reported the same way.
  try {
    for (const Subcommand& subcommand : Subcommands()) {
      if (subcommand.name == command) return RunSubcommand(subcommand, words);
    }
    // Reached only when no row has this name, since a match returns from inside the loop.
    Complain("gavtool: unknown command " + command + " (see gavtool --help)");
    return kExitUsage;
  } catch (const UsageError& error) {
    // Names the command twice, once as the source of the message and once in the help to turn to,
    // as in "gavtool: print: --mode 1, 2 or 3 is required (see gavtool print --help)".
    Complain("gavtool: " + command + ": " + error.message + " (see gavtool " + command +
             " --help)");
    return kExitUsage;
  } catch (const ToolError& error) {
    // No pointer to the help here: the command line was right, and the message already says what
    // failed.
    Complain("gavtool: " + command + ": " + error.what());
    return kExitFailure;
  } catch (const std::bad_alloc&) {
    Complain("gavtool: " + command + ": out of memory");
    return kExitFailure;
  }
}

}  // namespace gav::tool
