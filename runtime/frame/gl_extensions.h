// SPDX-License-Identifier: Zlib
// The OpenGL extension list and the optional functions fetched from the platform,
// the vertical-sync control, the multisample format search and the one-time
// software-renderer warning.
#pragma once

namespace tessary {

struct OpenGLZuridedi;

// Whole-word search of the GL extension list: the name must start the list or
// follow a blank, and end the list or be followed by a blank.
bool FindGLExtension(const char* name);

// The largest sample count at most `samples` (halving each try) for which a
// multisampled pixel format exists; 0 when there is none.
int ChooseMultisampleFormat(int samples);

// Fetches every optional function the runtime may use, logging each one the
// platform does not return, and records BGRA support and the texture size limit
// in the log and the device.
void LoadGLExtensions(OpenGLZuridedi* device);

// True once vertical-sync control was found; SetVerticalSync is then effective.
bool VerticalSyncKnown();
void SetVerticalSync(bool on);

// Logs and shows the software-renderer warning once per process when the current
// context renders in software.
void CheckSoftwareRenderer();

}  // namespace tessary
