// AssetsDir: where the program reads the game's assets when --assets-dir does not say.
// The program carries no absolute path of the machine it was built on. A build tree's program
// has a marker file next to it naming the build's assets folder relative to itself; an
// installed program has none and reads the assets of the prefix it sits in
// (<prefix>/bin/cairnfolds -> <prefix>/share/cairnfolds/assets), wherever that prefix was moved.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace cairnfolds::host {

// File name of the marker, and the installed assets folder relative to the program's folder.
const char* assetsMarkerName();
const char* installedAssetsFromProgram();

// The assets folder for a program living in programDir, or nothing. Every folder looked at
// is appended to *tried (for the message when none holds the assets).
std::optional<std::string> findAssetsDir(const std::string& programDir, std::vector<std::string>* tried);

// The folder the running program's file lies in (links resolved), or empty when unknown.
std::string runningProgramDir();

}  // namespace cairnfolds::host
