/* A stand-in for the outside hook library: its entry points by name, doing nothing. */
int InstallHook(void *window) { (void)window; return 0; }
int UninstallHook(void) { return 0; }
