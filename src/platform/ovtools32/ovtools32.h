/* The hook library: system-wide input hooks and the recorder's grabber frame, for any X11
   program. C ABI; windows are X window ids. Every entry point answers 1 when it did its
   work and 0 otherwise (no display, no input extension). Messages reach the given window
   as ClientMessage events of type "_OV_HOOK_MESSAGE", format 32: data[0] the message code
   (0x0100 key down, 0x0101 key up, 0x0202 left button up, 0x0003 move), data[1] and data[2]
   its two values (the virtual key 44 for Print; the screen position; the frame's left and
   top edges). */
#ifndef OVTOOLS32_H
#define OVTOOLS32_H

#ifdef __cplusplus
extern "C" {
#endif

#define OVTOOLS_WM_KEYDOWN 0x0100
#define OVTOOLS_WM_KEYUP 0x0101
#define OVTOOLS_WM_LBUTTONUP 0x0202
#define OVTOOLS_WM_MOVE 0x0003
#define OVTOOLS_VK_PRINT 44

/* The next release of the left button anywhere reaches the window. */
int InstallHook(unsigned long window);
int UninstallHook(void);
/* Presses of the Print key reach the window, also while another program has the focus or
   holds a keyboard grab. */
int InstallHook2(unsigned long window);
int UninstallHook2(void);
/* The grabber frame: a 3-pixel hollow rectangle above everything that lets clicks inside
   through. edgeLength picks the size (300 ... 1152); frameInit 1 centres it, otherwise it
   stands at the top left corner; with moveGrabber a drag on the frame moves it (kept on the
   screen) and each finished move reaches window as a move message. */
int ShowAviFrame(unsigned long window, int edgeLength, unsigned char frameInit, unsigned char moveGrabber, int mode);
int HideAviFrame(void);

#ifdef __cplusplus
}
#endif

#endif
