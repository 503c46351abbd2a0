// SPDX-License-Identifier: Apache-2.0
#include "render/output_paths.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "common/billprint_error.h"

namespace billprint {
namespace {

namespace fs = std::filesystem;

// Where a path puts its file: the folder with every link in it resolved, and
// the last name as given (a link there is the output itself, not its target).
struct Place {
  fs::path folder;
  std::string name;
  bool operator==(const Place&) const = default;
};

// Makes two spellings of one path comparable. In /work, with a plain folder out, both a.pdf and
// out/../a.pdf give the folder /work and the name a.pdf. The file itself need not exist.
Place PlaceOf(const std::string& path) {
  std::error_code error;
  const fs::path given(path);
  fs::path folder = given.parent_path();
  // A bare file name has an empty parent path; the dot stands for the current folder.
  if (folder.empty()) folder = ".";
  // The weak form accepts a folder that does not exist yet: it resolves the part that exists and
  // tidies the rest as text.
  fs::path resolved = fs::weakly_canonical(fs::absolute(folder, error), error);
  // If the links cannot be resolved, for instance in a loop, the path is only tidied as text.
  if (error) resolved = fs::absolute(folder, error).lexically_normal();
  return Place{resolved, given.filename().string()};
}

// The places a job file path stands for: its own name, and its target when it
// is a link.
std::vector<Place> JobPlaces(const std::string& jobPath) {
  std::vector<Place> places{PlaceOf(jobPath)};
  std::error_code error;
  // This needs an existing file, so a missing job file keeps just its own place. For a plain file
  // the second place repeats the first, which does no harm to the comparisons.
  const fs::path target = fs::canonical(jobPath, error);
  if (!error) places.push_back(PlaceOf(target.string()));
  return places;
}

// Is name PREFIXNAME-N.png for a page number N (1, 2, ...)?
bool IsPngPageName(const std::string& prefixName, const std::string& name) {
  const std::string head = prefixName + "-";
  const std::string tail = ".png";
  // Demands at least one character between head and tail, so the two cannot overlap: with prefix
  // name p, p-1.png has 7 characters against 6 and goes on, while p-.png fails.
  if (name.size() <= head.size() + tail.size()) return false;
  if (name.compare(0, head.size(), head) != 0) return false;
  if (name.compare(name.size() - tail.size(), tail.size(), tail) != 0) return false;
  const std::string number = name.substr(head.size(), name.size() - head.size() - tail.size());
  // Refuses page 0 and leading zeros, so p-01.png is not taken for a page.
  if (number.empty() || number[0] == '0') return false;
  for (const char digit : number) {
    if (digit < '0' || digit > '9') return false;
  }
  return true;
}

bool IsPngPage(const std::string& prefix, const Place& place) {
  const Place pages = PlaceOf(prefix + ".png");  // the folder of the pages
  // Goes by folder and name alone, so it also recognises pages that have not been written yet.
  return place.folder == pages.folder &&
         IsPngPageName(fs::path(prefix).filename().string(), place.name);
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  // Compares the files themselves, following links, and so finds hard links and links in the last
  // name that Place keeps apart. A file that does not exist gives false.
  return fs::equivalent(a, b, error) && !error;
}

// The PNG pages that already exist, by path.
std::vector<std::string> ExistingPngPages(const std::string& prefix) {
  std::vector<std::string> pages;
  const Place place = PlaceOf(prefix + ".png");
  const std::string prefixName = fs::path(prefix).filename().string();
  std::error_code error;
  // A folder that cannot be opened gives an empty list, and an error on the way ends the loop with
  // the pages found so far.
  for (fs::directory_iterator entry(place.folder, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (IsPngPageName(prefixName, name)) {
      // Built from the folder as the user spelled it, not the resolved one, so that messages show
      // a familiar path.
      pages.push_back((fs::path(prefix).parent_path() / name).string());
    }
  }
  return pages;
}

}  // namespace

bool WouldOverwrite(const std::string& output, const std::string& input) {
  const Place place = PlaceOf(output);
  for (const Place& inputPlace : JobPlaces(input)) {
    if (place == inputPlace) return true;
  }
  // The places have caught outputs that do not exist yet; this catches an existing output that is
  // another name of input.
  return SameFile(output, input);
}

std::string OverwriteMessage(const std::string& what, const std::string& path) {
  return "an output would overwrite the " + what + " " + path;
}

// Checks the PDF and JSON files against the job file, then against each other, and then the PNG
// pages, first by name and then by file identity. The first conflict found is the one returned.
std::optional<std::string> OutputPathConflict(const RenderOptions& options) {
  struct Output {
    const char* option;
    std::string path;
  };
  std::vector<Output> files;
  if (options.pdfPath) files.push_back({"--pdf", *options.pdfPath});
  // A dash means standard output, which has no path to collide with.
  if (options.jsonPath && *options.jsonPath != "-") files.push_back({"--json", *options.jsonPath});
  const std::vector<Place> job = JobPlaces(options.jobPath);
  const std::string onJob = OverwriteMessage("job file", options.jobPath);

  for (const Output& file : files) {
    if (WouldOverwrite(file.path, options.jobPath)) return onJob;
  }
  // Two entries mean that both options were given, with --pdf first because it was added first.
  if (files.size() == 2 && (PlaceOf(files[0].path) == PlaceOf(files[1].path) ||
                            SameFile(files[0].path, files[1].path))) {
    return std::string("--pdf and --json name the same file ") + files[1].path;
  }
  if (options.pngPrefix) {
    const std::string& prefix = *options.pngPrefix;
    for (const Place& jobPlace : job) {
      // The number of pages is not known here, so every page number counts: with prefix out/s a
      // job file out/s-7.png is refused even if the statement has one page.
      if (IsPngPage(prefix, jobPlace)) return onJob;
    }
    for (const Output& file : files) {
      if (IsPngPage(prefix, PlaceOf(file.path))) {
        return std::string(file.option) + " " + file.path + " is one of the PNG pages " + prefix +
               "-N.png";
      }
    }
    // Finds what names cannot show, such as an existing out/s-2.png that is a hard link to the job
    // file or to the PDF.
    for (const std::string& page : ExistingPngPages(prefix)) {
      if (SameFile(page, options.jobPath)) return onJob;
      for (const Output& file : files) {
        if (SameFile(page, file.path)) {
          return std::string(file.option) + " " + file.path + " is one of the PNG pages " + prefix +
                 "-N.png";
        }
      }
    }
  }
  return std::nullopt;
}

void RefuseLinkedPngPages(const std::string& prefix) {
  for (const std::string& page : ExistingPngPages(prefix)) {
    std::error_code error;
    // symlink_status looks at the link itself, where status would follow it to its target. A link
    // whose target is missing is therefore refused as well.
    if (fs::is_symlink(fs::symlink_status(page, error))) {
      throw BillprintError("Cannot write PNG file " + page +
                           ": it is a symbolic link (an output is never written through a link)");
    }
  }
}

}  // namespace billprint
