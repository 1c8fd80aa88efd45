// Program entry. The application object comes with the application core.
int main() { return 0; }
