int from_b() { return 40; }
