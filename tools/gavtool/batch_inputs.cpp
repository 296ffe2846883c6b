#include "tools/gavtool/batch_inputs.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <map>
#include <system_error>

#include "tools/gavtool/output_names.h"
#include "tools/gavtool/tool_files.h"

namespace gav::tool {
namespace {

namespace fs = std::filesystem;

constexpr std::array<std::string_view, 1> kPictureExtensions{".pic"};

std::string Lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char letter) { return static_cast<char>(std::tolower(letter)); });
  return text;
}

bool IsRead(const fs::path& path, FolderFiles files) {
  const std::string extension = Lowered(path.extension().string());
  const auto matches = [&](std::string_view listed) { return listed == extension; };
  // Import recognises an image by its content; in a folder the extension
  // chooses, so that a folder's notes and scripts are never opened as images.
  const auto read_image = [&](const ImageExtension& image) {
    return image.read_by_import && extension.size() > 1 && image.name == extension.substr(1);
  };
  return files == FolderFiles::kPictures
             ? std::any_of(kPictureExtensions.begin(), kPictureExtensions.end(), matches)
             : std::any_of(std::begin(kImageExtensions), std::end(kImageExtensions), read_image);
}

bool IsFolder(const std::string& name) {
  std::error_code ignored;
  return name != kStandardStream && fs::is_directory(name, ignored);
}

template <typename Iterator>
std::vector<std::string> FilesUnder(const std::string& folder, FolderFiles files) {
  std::error_code error;
  std::vector<std::string> found;
  Iterator entries(folder, error);
  for (; !error && entries != Iterator(); entries.increment(error)) {
    std::error_code ignored;
    if (entries->is_regular_file(ignored) && IsRead(entries->path(), files))
      found.push_back(entries->path().string());
  }
  if (error) throw ToolError(folder + ": cannot list the folder: " + error.message());
  std::sort(found.begin(), found.end());
  return found;
}

// Where a name leads: an existing file by its device and inode, one still
// to be written by its absolute name (`unwritten`), so that two names of one
// file meet.
struct Place {
  dev_t device = 0;
  ino_t inode = 0;
  fs::path name;
  auto operator<=>(const Place&) const = default;
};

Place PlaceOf(const std::string& name, const fs::path& unwritten) {
  Place place;
  struct stat status {};
  if (stat(name.c_str(), &status) == 0) {
    place.device = status.st_dev;
    place.inode = status.st_ino;
    return place;
  }
  place.name = unwritten;
  return place;
}

fs::path AbsoluteName(const fs::path& name) {
  std::error_code error;
  fs::path absolute = fs::weakly_canonical(name, error);
  if (error) absolute = fs::absolute(name, error);
  return absolute;
}

}  // namespace

std::vector<std::string> BatchInputs(std::span<const std::string> names, FolderFiles files,
                                     Recursion recursion) {
  std::vector<std::string> inputs;
  for (const std::string& name : names) {
    if (!IsFolder(name)) {
      inputs.push_back(name);
      continue;
    }
    const std::vector<std::string> found =
        recursion == Recursion::kSubfolders
            ? FilesUnder<fs::recursive_directory_iterator>(name, files)
            : FilesUnder<fs::directory_iterator>(name, files);
    inputs.insert(inputs.end(), found.begin(), found.end());
  }
  return inputs;
}

BatchPlan PlanBatch(std::span<const std::string> inputs, const std::string& folder,
                    std::string_view extension) {
  BatchPlan plan;
  std::vector<std::string> file_names;
  for (const std::string& input : inputs) {
    file_names.push_back(fs::path(input).stem().string() + std::string(extension));
    plan.jobs.push_back({input, (fs::path(folder) / file_names.back()).string()});
  }
  // Every output is a file name in the one folder: its absolute name is the
  // folder's, resolved once, and the name.
  const fs::path folder_place = AbsoluteName(folder);
  // An input that does not exist fails on its own and is no file to protect.
  std::map<Place, std::size_t> inputs_at;
  for (std::size_t index = 0; index < inputs.size(); ++index) {
    const Place place = PlaceOf(inputs[index], {});
    if (inputs[index] != kStandardStream && place.name.empty()) inputs_at.emplace(place, index);
  }
  std::map<Place, std::size_t> outputs_at;
  for (std::size_t index = 0; index < plan.jobs.size(); ++index) {
    const BatchJob& job = plan.jobs[index];
    const Place place = PlaceOf(job.output, folder_place / file_names[index]);
    if (const auto input = inputs_at.find(place); input != inputs_at.end()) {
      plan.problem =
          job.output + ", the output of " + job.input + ", is the input " + inputs[input->second];
      return plan;
    }
    const auto [earlier, fresh] = outputs_at.emplace(place, index);
    if (!fresh) {
      plan.problem = plan.jobs[earlier->second].input + " and " + job.input + " would both write " +
                     job.output;
      return plan;
    }
  }
  return plan;
}

}  // namespace gav::tool
