// SPDX-License-Identifier: GPL-3.0-or-later
// The commands of lumora-cli. Each takes the arguments after its command word, returns the exit
// status and throws UsageError (status 2) or another std::exception (status 1).
#pragma once

#include <string>
#include <vector>

namespace lumora::cli {

using Args = std::vector<std::string>;

int RunNew(const Args& args);
int RunInfo(const Args& args);
int RunMake(const Args& args);
int RunFrames(const Args& args);
int RunFit(const Args& args);

}  // namespace lumora::cli
