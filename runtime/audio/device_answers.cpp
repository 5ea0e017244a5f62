// SPDX-License-Identifier: Zlib
// The audio device's answers, through the installed filter (see device_answers.h).
#include "runtime/audio/device_answers.h"

namespace tessary {

namespace {
DeviceAnswerFilter g_device_answer_filter = nullptr;
DeviceAnswerFilter g_device_open_filter = nullptr;
}  // namespace

void SetDeviceOpenFilter(DeviceAnswerFilter filter) { g_device_open_filter = filter; }

bool DeviceOpenAnswer(bool opened) {
    return g_device_open_filter != nullptr ? g_device_open_filter(opened) : opened;
}

void SetDeviceAnswerFilter(DeviceAnswerFilter filter) { g_device_answer_filter = filter; }

bool DeviceAnswer(bool answer) {
    return g_device_answer_filter != nullptr ? g_device_answer_filter(answer) : answer;
}

}  // namespace tessary
