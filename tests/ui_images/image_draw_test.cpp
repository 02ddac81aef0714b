// drawing tests follow
