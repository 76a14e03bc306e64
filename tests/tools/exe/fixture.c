/* The smallest program and library that carry the test resources. */
#ifdef FIXTURE_DLL
__declspec(dllexport) int fixture_value(void) { return 42; }
#else
int main(void) { return 0; }
#endif
