// A stand-in gamepad for the pad tests, preloaded into a game (never
// shipped): the test appends js_event records to the file SDL_JOYSTICK_DEVICE
// names, an Xbox-layout pad's (axes 0-5, the d-pad as axes 6 and 7, 11
// buttons). Classic SDL 1.2 reads that file as a joystick device; this
// answers its JSIOCG* queries. Under sdl12-compat, an SDL 2 virtual pad is
// attached before SDL 1.2 counts its pads and fed the records at each poll.
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/joystick.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

const char PAD_NAME[] = "Analog 6-axis 11-button 1-hat";  // names classic SDL's layout
const int AXES = 6, BUTTONS = 11, HAT_X_AXIS = 6;
const unsigned SDL_INIT_JOYSTICK = 0x200;  // the same bit in SDL 1.2 and 2
const int SDL_JOYSTICK_TYPE_GAMECONTROLLER = 1;

bool isPadFile(int fd) {
    struct stat file, pad;
    const char* path = getenv("SDL_JOYSTICK_DEVICE");
    return path && fstat(fd, &file) == 0 && stat(path, &pad) == 0 && file.st_ino == pad.st_ino &&
           file.st_dev == pad.st_dev;
}

template <typename F>
F sdl2(const char* name) {
    void* library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
    return library ? (F)dlsym(library, name) : nullptr;
}

template <typename F>
F next(const char* name) {
    return (F)dlsym(RTLD_NEXT, name);
}

void* virtualPad;
int records = -1;

}  // namespace

extern "C" int ioctl(int fd, unsigned long request, ...) {
    va_list list;
    va_start(list, request);
    void* arg = va_arg(list, void*);
    va_end(list);
    // SDL 2 would take the file for a second pad.
    if (_IOC_TYPE(request) == 'j' && !sdl2<void*>("SDL_Init") && isPadFile(fd)) {
        if (request == JSIOCGAXES || request == JSIOCGBUTTONS) {
            *(unsigned char*)arg = request == JSIOCGAXES ? AXES + 2 : BUTTONS;
            return 0;
        }
        if (_IOC_NR(request) == _IOC_NR(JSIOCGNAME(0))) {
            strncpy((char*)arg, PAD_NAME, _IOC_SIZE(request));
            return sizeof PAD_NAME;
        }
    }
    return next<int (*)(int, unsigned long, void*)>("ioctl")(fd, request, arg);
}

extern "C" int SDL_InitSubSystem(unsigned flags) {
    if ((flags & SDL_INIT_JOYSTICK) && !virtualPad && sdl2<void*>("SDL_Init")) {
        sdl2<int (*)(unsigned)>("SDL_InitSubSystem")(SDL_INIT_JOYSTICK);
        int index = sdl2<int (*)(int, int, int, int)>("SDL_JoystickAttachVirtual")(
            SDL_JOYSTICK_TYPE_GAMECONTROLLER, AXES, BUTTONS, 1);
        virtualPad = sdl2<void* (*)(int)>("SDL_JoystickOpen")(index);
        records = open(getenv("SDL_JOYSTICK_DEVICE"), O_RDONLY);
    }
    return next<int (*)(unsigned)>("SDL_InitSubSystem")(flags);
}

extern "C" int SDL_PollEvent(void* event) {
    static short hat[2];
    js_event record;
    while (virtualPad && read(records, &record, sizeof record) == sizeof record) {
        if (record.type & JS_EVENT_BUTTON) {
            sdl2<int (*)(void*, int, unsigned char)>("SDL_JoystickSetVirtualButton")(virtualPad, record.number,
                                                                                    record.value);
        } else if (record.number < AXES) {
            sdl2<int (*)(void*, int, short)>("SDL_JoystickSetVirtualAxis")(virtualPad, record.number, record.value);
        } else {
            hat[record.number - HAT_X_AXIS] = record.value;
            // SDL's hat bits: up 1, right 2, down 4, left 8.
            int bits = (hat[1] < 0) | (hat[0] > 0) << 1 | (hat[1] > 0) << 2 | (hat[0] < 0) << 3;
            sdl2<int (*)(void*, int, unsigned char)>("SDL_JoystickSetVirtualHat")(virtualPad, 0, bits);
        }
    }
    return next<int (*)(void*)>("SDL_PollEvent")(event);
}
