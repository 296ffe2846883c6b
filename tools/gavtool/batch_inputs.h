// The files of a batch: the inputs a command line names (a folder standing
// for the files in it that the command reads) and the output each gives in
// the output folder, DIR/STEM.EXT.
//
// It lists and names; it reads no file's content and writes nothing. A batch
// whose outputs would overwrite one of its inputs, or two of whose inputs
// would write one output, is refused here as a whole, before any work starts.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gav::tool {

// Which files of a folder a command reads.
enum class FolderFiles {
  kPictures,  // .PIC in any case
  kImages,    // the extensions of the image kinds import decodes
};

enum class Recursion { kThisFolder, kSubfolders };

// The names the user gave, each folder replaced by its files of the kind, in
// name order (a subfolder's files where the subfolder sorts). Throws
// ToolError for a folder that cannot be listed.
std::vector<std::string> BatchInputs(std::span<const std::string> names, FolderFiles files,
                                     Recursion recursion);

struct BatchJob {
  std::string input;
  std::string output;
};

// Each input's output, `folder`/STEM`extension`, in the inputs' order. The
// problem is empty, or a one-line refusal naming both files of the first
// clash.
struct BatchPlan {
  std::vector<BatchJob> jobs;
  std::string problem;
};
BatchPlan PlanBatch(std::span<const std::string> inputs, const std::string& folder,
                    std::string_view extension);

}  // namespace gav::tool
