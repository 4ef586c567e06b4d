// Quillon: a stub until the designer program lands.
int main() { return 0; }
