// SPDX-License-Identifier: Zlib
// The start-up reference for game_bench: a bare SDL2 + SDL2_mixer + OpenGL 1.x
// program, not built on the runtime. It does what any small game does before its
// first frame: opens the audio device, creates a 1600 x 900 window with a GL
// context (the runtime's pixel format, no vsync), loads one sprite (Media/player.png,
// through libpng), clears, draws 200 rectangles and the sprite, and swaps. It prints
// a line the moment that swap has returned, then ends.
#include <GL/gl.h>
#include <SDL.h>
#include <SDL_mixer.h>
#include <png.h>

#include <cstdio>
#include <vector>

namespace {

// The sprite as RGBA rows; empty when it cannot be read.
std::vector<unsigned char> LoadSprite(const char* path, int& width, int& height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) return {};
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return pixels;
}

int Fail(const char* what) {
    std::fprintf(stderr, "bare_sdl_gl: %s: %s\n", what, SDL_GetError());
    return 1;
}

}  // namespace

int main() {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) return Fail("SDL_Init");
    // No device is no reason to stop, as in the game.
    const bool audio = Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;

    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          1600, 900, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (window == nullptr) return Fail("SDL_CreateWindow");
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr) return Fail("SDL_GL_CreateContext");
    SDL_GL_SetSwapInterval(0);

    int width = 0, height = 0;
    const std::vector<unsigned char> sprite = LoadSprite("Media/player.png", width, height);
    if (sprite.empty()) {
        std::fprintf(stderr, "bare_sdl_gl: cannot read Media/player.png\n");
        return 1;
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 sprite.data());

    glViewport(0, 0, 1600, 900);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 1600, 900, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBegin(GL_QUADS);
    for (int i = 0; i < 200; ++i) {
        const float x = static_cast<float>((i * 97) % 1600), y = static_cast<float>((i * 53) % 900);
        const float grey = 0.4f + 0.3f * static_cast<float>(i % 3) / 2.0f;
        glColor4f(grey, grey, grey, 1.0f);
        glVertex2f(x, y);
        glVertex2f(x + 2, y);
        glVertex2f(x + 2, y + 2);
        glVertex2f(x, y + 2);
    }
    glEnd();
    glEnable(GL_TEXTURE_2D);
    glColor4f(1, 1, 1, 1);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(784, 800);
    glTexCoord2f(1, 0);
    glVertex2f(784.0f + width, 800);
    glTexCoord2f(1, 1);
    glVertex2f(784.0f + width, 800.0f + height);
    glTexCoord2f(0, 1);
    glVertex2f(784, 800.0f + height);
    glEnd();
    SDL_GL_SwapWindow(window);
    std::printf("bare_sdl_gl: presented\n");
    std::fflush(stdout);

    glDeleteTextures(1, &texture);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    if (audio) Mix_CloseAudio();
    SDL_Quit();
    return 0;
}
