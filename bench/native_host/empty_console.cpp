// A console program that does nothing: what starting any process costs under Wine.
int main() { return 0; }
