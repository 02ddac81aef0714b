string s = 5; // expect error: error statement : declare string
