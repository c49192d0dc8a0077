// Keeps the core library non-empty while its first units are written.
