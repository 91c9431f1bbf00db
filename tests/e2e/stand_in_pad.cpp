// A stand-in gamepad, preloaded by the pad tests, never shipped. The test
// appends js_event records to the file SDL_JOYSTICK_DEVICE names, an
// Xbox-layout pad's with the d-pad as axes 6 and 7. Classic SDL 1.2 reads
// the file as a joystick once its JSIOCG* queries are answered. Where SDL 2
// reads pads (under sdl12-compat; under Wine, its device process) an SDL 2
// virtual pad takes the records.
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/joystick.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>

static const char NAME[] = "Analog 6-axis 11-button 1-hat";  // classic SDL's layout, by name
static const int AXES = 6, BUTTONS = 11, JOYSTICK = 0x200;   // SDL_INIT_JOYSTICK in 1.2 and 2
static void* pad;
static int records = -1;

static void* sdl2(const char* name) {
    void* library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
    return library ? dlsym(library, name) : nullptr;
}

template <typename R, typename... Args>
static R call(void* function, Args... args) {
    return ((R(*)(Args...))function)(args...);
}

extern "C" int ioctl(int fd, unsigned long request, ...) {
    va_list list;
    va_start(list, request);
    void* arg = va_arg(list, void*);
    va_end(list);
    struct stat file, device;
    // Not under SDL 2, which would take the file for a second pad.
    if (_IOC_TYPE(request) == 'j' && !sdl2("SDL_Init") && fstat(fd, &file) == 0 &&
        stat(getenv("SDL_JOYSTICK_DEVICE"), &device) == 0 && file.st_ino == device.st_ino) {
        if (_IOC_NR(request) == _IOC_NR(JSIOCGNAME(0))) return strlen(strncpy((char*)arg, NAME, _IOC_SIZE(request)));
        *(unsigned char*)arg = request == JSIOCGAXES ? AXES + 2 : BUTTONS;
        return 0;
    }
    return call<int>(dlsym(RTLD_NEXT, "ioctl"), fd, request, arg);
}

// Of no declared type, so SDL 2 and Wine pass it on raw, numbered as SDL 1.2 numbers it.
static void attachPad() {
    int index = call<int>(sdl2("SDL_JoystickAttachVirtual"), 0, AXES, BUTTONS, 1);
    records = open(getenv("SDL_JOYSTICK_DEVICE"), O_RDONLY);
    pad = call<void*>(sdl2("SDL_JoystickOpen"), index);
}

static void feedPad() {
    static short dpad[2];
    js_event e;
    while (pad && read(records, &e, sizeof e) == sizeof e) {
        if (e.type & JS_EVENT_BUTTON) {
            call<int>(sdl2("SDL_JoystickSetVirtualButton"), pad, (int)e.number, (unsigned char)e.value);
        } else if (e.number < AXES) {
            call<int>(sdl2("SDL_JoystickSetVirtualAxis"), pad, (int)e.number, (short)e.value);
        } else {
            dpad[e.number - AXES] = e.value;  // SDL's hat bits: up 1, right 2, down 4, left 8
            unsigned char hat = (dpad[1] < 0) | (dpad[0] > 0) << 1 | (dpad[1] > 0) << 2 | (dpad[0] < 0) << 3;
            call<int>(sdl2("SDL_JoystickSetVirtualHat"), pad, 0, hat);
        }
    }
}

// sdl12-compat: attached before SDL 1.2 counts its pads, fed before each poll.
extern "C" int SDL_InitSubSystem(unsigned flags) {
    if ((flags & JOYSTICK) && !pad && sdl2("SDL_Init")) {
        call<int>(sdl2("SDL_InitSubSystem"), (unsigned)JOYSTICK);
        attachPad();
    }
    return call<int>(dlsym(RTLD_NEXT, "SDL_InitSubSystem"), flags);
}

extern "C" int SDL_PollEvent(void* event) {
    feedPad();
    return call<int>(dlsym(RTLD_NEXT, "SDL_PollEvent"), event);
}

// Wine: its bus driver opens SDL 2's pads itself, so the pad is attached
// once SDL 2's joysticks are up there, and fed by the clock.
static void* padByClock(void*) {
    for (;; usleep(10000)) {
        if (!pad && sdl2("SDL_WasInit") && call<unsigned>(sdl2("SDL_WasInit"), (unsigned)JOYSTICK)) attachPad();
        feedPad();
    }
}

__attribute__((constructor)) static void startPadByClock() {
    pthread_t thread;
    if (getenv("CUBEGAME_PAD_BY_CLOCK")) pthread_create(&thread, nullptr, padByClock, nullptr);
}
