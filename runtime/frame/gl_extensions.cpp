// SPDX-License-Identifier: Zlib
// Extension list queries and the optional GL functions. The list is searched as a
// plain substring when loading (as the drivers' lists were written for) and as a
// whole word by FindGLExtension.
#include "runtime/frame/gl_extensions.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/errors_internal.h"
#include "runtime/core/log.h"
#include "runtime/files/channels.h"
#include "runtime/files/memory_files.h"
#include "runtime/files/paths_internal.h"
#include "runtime/frame/gl_device.h"
#include "runtime/frame/lifecycle.h"
#include "runtime/frame/program.h"
#include "runtime/platform/fs.h"
#include "runtime/platform/gl/gl_ops.h"
#include "runtime/platform/platform.h"

namespace tessary {

namespace {

// Pairs an extension name with the entry points to look up when the driver lists it.
// LoadGLExtensions walks these groups, and LoadGroup reports each function the driver does not
// give.
struct ExtensionGroup {
    const char* extension;
    std::vector<const char*> functions;
};

// Built on the first call and kept for the rest of the run, so the returned reference stays valid.
const std::vector<ExtensionGroup>& ExtensionGroups() {
    static const std::vector<ExtensionGroup> groups = {
        {"GL_ARB_multitexture",
         {"glActiveTextureARB", "glMultiTexCoord2fARB", "glClientActiveTextureARB",
          "glGenBuffersARB", "glBindBufferARB", "glBufferDataARB", "glDeleteBuffersARB",
          "glMapBufferARB", "glUnmapBufferARB", "glGetBufferParameterivARB"}},
        {"GL_ARB_fragment_program",
         {"glCreateProgramObjectARB", "glDeleteObjectARB", "glCreateShaderObjectARB",
          "glShaderSourceARB", "glCompileShaderARB", "glGetObjectParameterivARB",
          "glAttachObjectARB", "glGetInfoLogARB", "glLinkProgramARB", "glUseProgramObjectARB",
          "glGetUniformLocationARB", "glUniform1fARB", "glUniform1iARB", "glGetAttribLocationARB",
          "glVertexAttrib1fARB"}},
    };
    return groups;
}

// Kept apart from ExtensionGroups because LoadGLExtensions handles it last, after its own log
// line.
const ExtensionGroup& FramebufferGroup() {
    static const ExtensionGroup group = {
        "GL_EXT_framebuffer_object",
        {"glGenFramebuffersEXT", "glBindFramebufferEXT", "glFramebufferTexture2DEXT",
         "glCheckFramebufferStatusEXT", "glDeleteFramebuffersEXT", "glGenRenderbuffersEXT",
         "glBindRenderbufferEXT", "glRenderbufferStorageEXT", "glFramebufferRenderbufferEXT",
         "glDeleteRenderbuffersEXT"}};
    return group;
}

// False until LoadGLExtensions has asked the platform, so SetVerticalSync does nothing before
// then.
bool g_vsync_known = false;
bool g_software_warned = false;
bool g_renderer_read = false;
std::string g_renderer;

void LogFailedFunction(const char* name) { WriteLogF("ext: %-35s   [FAILED]\n", name); }

// Addresses are only tested against null and not stored. A missing function costs one log line and
// the rest of the group is still checked.
void LoadGroup(const ExtensionGroup& group) {
    for (const char* name : group.functions) {
        if (gl::ProcAddress(name) == nullptr) LogFailedFunction(name);
    }
}

bool IsSoftwareRenderer(const std::string& renderer) {
    return renderer.find("llvmpipe") != std::string::npos ||
           renderer.find("softpipe") != std::string::npos ||
           renderer.find("Software Rasterizer") != std::string::npos;
}

// The notice shown when no driver text file is found (Windows-1252 bytes).
constexpr const char* kBuiltinDriverNotice =
    "Please update your GFX adapter's driver\nso it can render OpenGL by HARDWARE\n\n\n"
    "Bitte aktualisieren Sie Ihren\nGrafkkartentreiber, damit er OpenGL\nper HARDWARE "
    "unterst\xFC"
    "tzt!";

// ResolveFile may rewrite the name, and ReadResolvedFile needs that rewritten form, so the two
// calls must stay in this order on the same variable.
std::string DriverNoticeText() {
    std::vector<unsigned char> data;
    // The file is optional: only one that is there but cannot be read is logged.
    RtString name("opengldriver.txt");
    if (!ResolveFile(name) || !ReadResolvedFile(name, data)) return kBuiltinDriverNotice;
    if (data.size() > 2047) data.resize(2047);
    std::string text(data.begin(), data.end());
    // Cuts the text at its first zero byte: five bytes "ab", zero, "cd" become "ab". A file that
    // starts with a zero byte ends up empty and gives the built-in notice.
    text.resize(std::strlen(text.c_str()));
    return text.empty() ? kBuiltinDriverNotice : text;
}

}  // namespace

bool FindGLExtension(const char* name) {
    const char* list = gl::ExtensionList();
    const std::size_t length = std::strlen(name);
    if (*list == '\0' || length == 0) return false;
    // A hit inside a longer name is passed over and the search resumes one character on. Looking
    // for "GL_EXT_bgra" in "GL_EXT_bgra_x GL_EXT_bgra" rejects the first hit, which is followed by
    // "_", and accepts the second, which ends the list.
    for (const char* at = std::strstr(list, name); at != nullptr; at = std::strstr(at + 1, name)) {
        // The test for the list's start comes first, so at[-1] is never read before the beginning
        // of the text.
        const bool starts = at == list || at[-1] == ' ';
        const bool ends = at[length] == ' ' || at[length] == '\0';
        if (starts && ends) return true;
    }
    return false;
}

// Finds a sample count the platform offers by halving the request until a 24-bit format fits. A
// request for 8 tries 8, 4, 2 and 1, then gives 0, meaning no multisampling; 6 tries 6, 3 and 1.
int ChooseMultisampleFormat(int samples) {
    if (!FindGLExtension("GL_ARB_multisample")) return 0;
    platform::Platform& p = platform::Current();
    while (!p.PixelFormatAvailable(platform::PixelFormat{24, samples})) {
        if (samples / 2 == 0) return 0;
        samples /= 2;
    }
    return samples;
}

void LoadGLExtensions(OpenGLZuridedi* device) {
    g_vsync_known = platform::Current().HasSwapControl();
    const char* list = gl::ExtensionList();
    for (const ExtensionGroup& group : ExtensionGroups()) {
        if (std::strstr(list, group.extension) != nullptr) LoadGroup(group);
    }

    // The first text has no vendor prefix, so a substring search finds the extension under any
    // vendor's name.
    device->bgra_supported = (std::strstr(list, "_texture_format_BGRA8888") != nullptr ||
                              std::strstr(list, "GL_EXT_bgra") != nullptr)
                                 ? 1
                                 : 0;
    if (device->bgra_supported != 0) {
        WriteLog("BGRA ext supported\n");
    } else {
        // The whole list, however long: built as a string rather than a fixed buffer.
        WriteLog((std::string("BGRA ext NOT supported\n") + list + "\n").c_str());
    }

    WriteLogF("Texture size limit: %d\n", gl::MaxTextureSize());

    WriteLog("init fbo\n");
    if (std::strstr(list, FramebufferGroup().extension) != nullptr) LoadGroup(FramebufferGroup());
}

bool VerticalSyncKnown() { return g_vsync_known; }

void SetVerticalSync(bool on) {
    if (g_vsync_known) platform::Current().SetSwapInterval(on ? 1 : 0);
}

namespace {

// The renderer the software-renderer notice was last shown for, in the user's data
// folder: the box is shown once per user and renderer, not at every start.
constexpr char kNoticeFile[] = "software_gl_notice.txt";

std::string NoticeFilePath() {
    const RtString folder = UserDataFolder();
    if (folder.Empty()) return "";
    return std::string(folder.c_str()) + "/" + kNoticeFile;
}

bool NoticeShownFor(const std::string& path, const std::string& renderer) {
    std::vector<unsigned char> bytes;
    int error = 0;
    std::int64_t size = 0;
    if (path.empty() || !platform::ReadFileWhole(path, bytes, error, size)) return false;
    return std::string(bytes.begin(), bytes.end()) == renderer;
}

// Saved as any save of the runtime is (a new file that replaces the old one when
// complete); a folder that cannot take it only means the box comes again.
void RememberNotice(const std::string& path, const std::string& renderer) {
    const std::size_t slash = path.rfind('/');
    if (path.empty() || !platform::DirectoryWritable(path.substr(0, slash))) return;
    const int channel = FreeChannel();
    if (channel < 0) return;
    const int error = LastError();
    if (OpenChannel(static_cast<unsigned>(channel), RtString(path.c_str()), ModeCreate) != 0) {
        WriteText(static_cast<unsigned>(channel), RtString(renderer.c_str()));
        CloseChannel(static_cast<unsigned>(channel));
    }
    RecordError(error);
}

}  // namespace

void CheckSoftwareRenderer() {
    if (g_software_warned) return;
    if (!g_renderer_read) {
        g_renderer = gl::RendererName();
        g_renderer_read = true;
    }
    if (!IsSoftwareRenderer(g_renderer)) return;
    g_software_warned = true;
    WriteLog("*** OpenGL Software Emulation - update driver!\n");
    const std::string text = DriverNoticeText();
    // Automated runs keep the log line but must not block on a modal box.
    const char* quiet = std::getenv("TESSARY_NO_DRIVER_WARNING");
    if (quiet != nullptr && std::strcmp(quiet, "1") == 0) return;
    if (Settings().driver_warning == 0) return;
    const std::string remembered = NoticeFilePath();
    if (NoticeShownFor(remembered, g_renderer)) {
        WriteLogF("the notice was shown for %s before; not again\n", g_renderer.c_str());
        return;
    }
    platform::Current().WarningBox("No OpenGL Hardware Drivers", text.c_str());
    RememberNotice(remembered, g_renderer);
}

}  // namespace tessary
