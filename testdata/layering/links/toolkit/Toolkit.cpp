// Defines one function that takes no arguments and returns zero.
int LayeringFixtureToolkit() { return 0; }
