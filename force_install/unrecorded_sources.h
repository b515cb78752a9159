#pragma once
// The release before this one kept no record of what install wrote, only the URLs its
// package stores: entries it wrote are found by those URLs instead.

#include <cstdint>

#include "force_install/force_install.h"

namespace vlm {
namespace force_install {

// The URLs stored under extension.sourcesKey when no browser's registration is
// recorded (a machine upgraded from that release); otherwise, and for a URL that is
// missing or not one install would write, empty ones.
int32_t ReadUnrecordedSources(ForceInstallRegistry& registry, const ForcedExtension& extension,
                              ForceInstallSources& earlier);

}  // namespace force_install
}  // namespace vlm
