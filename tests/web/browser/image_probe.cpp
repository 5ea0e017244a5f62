// SPDX-License-Identifier: Zlib
// Decodes every PNG of the game's Media folder through the runtime's PNG reader
// and prints each one's size, whether it had an alpha channel, and a digest of its
// pixels, so the browser tests can compare the browser's decoding with libpng's.
//
// Arguments: the Media folder (default: Media).
#include <dirent.h>
#include <cstdint>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "runtime/graphics/image.h"
#include "runtime/graphics/png_reader.h"

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : "Media";
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0)
                names.push_back(name);
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        tessary::ImageBuffer image;
        const std::string path = folder + "/" + name;
        // The bytes are read here: the reader's file path goes through the runtime's
        // file layer, which needs its start-up.
        std::FILE* file = std::fopen(path.c_str(), "rb");
        std::vector<unsigned char> bytes;
        for (int c; file != nullptr && (c = std::fgetc(file)) != EOF;)
            bytes.push_back(static_cast<unsigned char>(c));
        if (file != nullptr) std::fclose(file);
        if (!tessary::DecodePngBytes(image, bytes.data(), bytes.size(), path.c_str(), -1)) {
            std::printf("image %s undecodable\n", name.c_str());
            continue;
        }
        std::uint32_t hash = 2166136261u;
        for (int y = 0; y < image.height; ++y) {
            const unsigned char* row = image.Row(y);
            for (int i = 0; i < image.width * 4; ++i) hash = (hash ^ row[i]) * 16777619u;
        }
        std::printf("image %s %dx%d alpha %d pixels %08x\n", name.c_str(), image.width,
                    image.height, image.opaque_source ? 1 : 0, hash);
    }
    std::printf("images done\n");
    std::fflush(stdout);
    return 0;
}
