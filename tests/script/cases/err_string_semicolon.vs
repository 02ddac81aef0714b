string s = "a" int x; // expect error: error statement : declare string
