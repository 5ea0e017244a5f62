// SPDX-License-Identifier: Zlib
// The audio device's answers, through the installed filter (see device_answers.h).
#include "runtime/audio/device_answers.h"

namespace tessary {

namespace {
DeviceAnswerFilter g_device_answer_filter = nullptr;
}  // namespace

void SetDeviceAnswerFilter(DeviceAnswerFilter filter) { g_device_answer_filter = filter; }

bool DeviceAnswer(bool answer) {
    return g_device_answer_filter != nullptr ? g_device_answer_filter(answer) : answer;
}

}  // namespace tessary
