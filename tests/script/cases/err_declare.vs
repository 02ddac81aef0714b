int 5; // expect error: error statement declare!
