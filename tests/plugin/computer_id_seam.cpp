#include "tests/plugin/computer_id_seam.h"

#include <cstring>

namespace vlm {

ComputerIdSeam& TheComputerIdSeam() {
    static ComputerIdSeam seam;
    return seam;
}

ComputerIdResult SeamComputerId() {
    ComputerIdSeam& seam = TheComputerIdSeam();
    ++seam.calls;
    ComputerIdResult result;
    if (seam.outOfMemory) {
        result.outOfMemory = true;
        return result;
    }
    // The store's texts end at their first zero byte; the seam passes anything on, so
    // that the plug-in is seen to copy the bytes without looking at them.
    char* buffer = new char[seam.text.size() + 1];
    std::memcpy(buffer, seam.text.c_str(), seam.text.size() + 1);
    result.text = StoredText::Adopt(buffer, static_cast<uint32_t>(seam.text.size()));
    return result;
}

}  // namespace vlm
