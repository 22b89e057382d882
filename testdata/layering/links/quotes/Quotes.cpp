// Defines one function that takes no arguments and returns zero.
int LayeringFixtureQuotes() { return 0; }
